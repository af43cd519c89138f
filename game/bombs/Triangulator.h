#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

// Ear clipping of closed outlines on a plane, with holes bridged into the outline around them.
// Outlines run counter-clockwise about the normal, holes clockwise; the triangles keep the
// outline's turning sense. Keeps its work buffers between calls: one instance per thread.
class Triangulator {
public:
  using Edge = std::pair<uint32_t, uint32_t>;  // point indices: from, to

  // Appends the triangles (point-index triples, in the order emitted) to `triangles`; none has
  // two corners at one position.
  void Triangulate(const std::vector<glm::vec3>& points, const std::vector<Edge>& edges, const glm::vec3& normal,
                   std::vector<uint32_t>& triangles);

  // True when p lies inside or on the sides of the triangle; false for a degenerate triangle.
  static bool PointInTriangle(const glm::vec3& p, const glm::vec3& t0, const glm::vec3& t1, const glm::vec3& t2,
                              const glm::vec3& normal);

private:
  struct Position {
    uint32_t from = 0;     // start point of the edge at this position
    uint32_t to = 0;       // end point
    bool concave = false;  // the vertex after this position (the next edge's start) is reflex
    bool flat = false;     // that vertex lies on the line through its neighbours
  };
  using Loop = std::vector<Position>;

  // A single outline that is convex (its corners all turn one way and it winds once) is covered
  // without ear clipping and without a triangle lacking area; false, with nothing emitted, otherwise.
  bool FillConvex(const std::vector<glm::vec3>& points, const std::vector<Edge>& edges, const glm::vec3& normal,
                 std::vector<uint32_t>& triangles);
  void BuildLoops(const std::vector<Edge>& edges);
  // Clips the loop at _order[orderIndex]; returns its index in _order afterwards (bridging removes loops).
  size_t ClipLoop(size_t orderIndex, std::vector<uint32_t>& triangles);
  void UpdateConcavity(Loop& loop, size_t k) const;
  bool HasConcaveInside(const Loop& loop, uint32_t t0, uint32_t t1, uint32_t t2) const;
  bool FindBridge(size_t orderIndex, uint32_t t0, uint32_t t1, uint32_t t2, size_t& otherOrder, size_t& anchor) const;
  void Bridge(Loop& loop, size_t i, const Loop& other, size_t anchor);
  // Emits (i, i+1, i+2) and replaces the edges i and i+1 by their shortcut; returns the
  // position that now holds the shortcut (or the loop's size when it dropped below 3).
  size_t CutEar(Loop& loop, size_t i, std::vector<uint32_t>& triangles);

  const std::vector<glm::vec3>* _points = nullptr;  // of the current call
  glm::vec3 _normal{0.0f};                          // of the current call
  std::vector<Loop> _loops;                         // storage, reused between calls
  size_t _loopCount = 0;                            // loops of the current call in _loops
  std::vector<size_t> _order;                       // indices into _loops still to be clipped, in order
  Loop _insert;                                     // scratch for bridging
  std::vector<uint8_t> _corner;                     // FillConvex: per outline point, 1 when it turns
  std::vector<uint32_t> _link;                      // FillConvex: the points before and after each
};
