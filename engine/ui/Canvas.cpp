/*
 * Lays out a UI subtree and turns it into clipped triangles. Layout picks the scale from the
 * screen size, empties the lists and walks the hierarchy with Visit, which stores rectangle, alpha
 * and clip on the RectTransforms it reaches and records enabled graphics in _items. BuildDrawList
 * reads those stored results, converts them from canvas units to pixels and sends graphics under a
 * shaped mask through ClipInto. Layout has to come first, since drawing and hit tests use what the
 * last one left behind.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiModule.h"

namespace engine {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field<&Canvas::_referenceResolution>("referenceResolution");
  t.Field<&Canvas::_matchWidthOrHeight>("matchWidthOrHeight");
  t.Field<&Canvas::_sortingOrder>("sortingOrder");
}

// Registers with the UI module; without a current engine or that module nothing happens.
void Canvas::OnEnable() {
  if (Engine* e = Engine::Current())
    if (auto* m = e->GetModule<UiModule>()) m->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (Engine* e = Engine::Current())
    if (auto* m = e->GetModule<UiModule>()) m->RemoveCanvas(this);
}

bool Canvas::isRootCanvas() const {
  // Disabled canvases further up are passed over, so a canvas below one can still be a root.
  for (Transform* p = transform()->parent(); p; p = p->parent())
    if (auto* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

void Canvas::Layout(glm::vec2 screenPx) {
  // Sizes of at least 1 keep the logarithms and the divisions below finite.
  screenPx = glm::max(screenPx, glm::vec2(1));
  glm::vec2 ref = glm::max(_referenceResolution, glm::vec2(1));
  // Blend the width and height ratios in log space, so a canvas matched halfway scales the
  // same whether the screen is wider or narrower than the reference.
  float lw = std::log2(screenPx.x / ref.x), lh = std::log2(screenPx.y / ref.y);
  // For a 2160x1920 screen, a 1080x1920 reference and a match of 0.5, lw is 1 and lh is 0, so the
  // scale is 2^0.5, about 1.41, and the canvas is about 1527x1358 units.
  _scaleFactor = std::exp2(lw + (lh - lw) * _matchWidthOrHeight);
  _size = screenPx / _scaleFactor;
  _items.clear();
  _clipShapes.clear();

  RectTransform::Computed root;
  root._rect = root._canvasRect = root._clipRect = UiRect{glm::vec2(0), _size};
  root._canvas = this;
  GameObject* go = gameObject();
  if (auto* g = go->GetComponent<CanvasGroup>()) {
    root._alpha = g->alpha();
    root._interactable = g->interactable();
    root._blocksRaycasts = g->blocksRaycasts();
  }
  if (auto* rt = go->GetComponent<RectTransform>()) rt->SetComputed(root);
  if (auto* gr = go->GetComponent<Graphic>(); gr && gr->enabled()) _items.push_back({gr, go->GetComponent<RectTransform>()});
  // A parent enters _items before its children and earlier siblings before later ones, so later
  // entries draw on top.
  for (Transform* child : go->transform()->Children()) Visit(child->gameObject(), root);
}

void Canvas::Visit(GameObject* go, const RectTransform::Computed& parent) {
  // An inactive object drops its whole subtree from the layout; values computed earlier stay as
  // they were.
  if (!go->activeSelf()) return;
  RectTransform* rt = go->GetComponent<RectTransform>();
  // An object without a RectTransform hands its parent's layout on to its children.
  RectTransform::Computed c = parent;
  if (rt) {
    LayoutGroup* group = go->GetComponent<LayoutGroup>();
    if (group && !group->enabled()) group = nullptr;
    const UiRect& pr = parent._rect;
    glm::vec2 span = pr.size() * (rt->anchorMax() - rt->anchorMin());
    if (group && group->fitContent()) {
      // Grow the rectangle to hold the children along the group's axis.
      glm::vec2 sd = rt->sizeDelta(), pref = group->PreferredSize(span.x + sd.x);
      glm::bvec2 fit = group->FitAxes();
      // The final size is span plus sizeDelta, so subtracting the span makes it equal the
      // preferred size. This has to happen before `size` is computed below.
      if (fit.x) sd.x = pref.x - span.x;
      if (fit.y) sd.y = pref.y - span.y;
      rt->SetSizeDelta(sd);
    }
    Transform* t = go->transform();
    glm::vec2 s(t->localScale());
    // In a parent 200 wide starting at 0, with anchors and pivot at 0.5, the reference point is
    // 100. An anchored position of 10 and a sizeDelta of 100 then give a rectangle from 60 to 160.
    glm::vec2 anchorRef = pr._min + pr.size() * (rt->anchorMin() + (rt->anchorMax() - rt->anchorMin()) * rt->pivot());
    glm::vec2 pivotPt = anchorRef + rt->anchoredPosition() + glm::vec2(t->localPosition());
    glm::vec2 size = span + rt->sizeDelta();
    c._rect = {pivotPt - size * rt->pivot(), pivotPt + size * (glm::vec2(1) - rt->pivot())};
    // Canvas position is offset plus scale times local position. This offset keeps the pivot fixed
    // while scaling: pivot 110 with scale 0.5 directly under the root gives offset 55, so 60..160
    // becomes 85..135.
    c._offset = parent._offset + parent._scale * pivotPt * (glm::vec2(1) - s);
    c._scale = parent._scale * s;
    glm::vec2 a = c._offset + c._scale * c._rect._min, b = c._offset + c._scale * c._rect._max;
    // A negative scale swaps the corners, so they are put back in order.
    c._canvasRect = {glm::min(a, b), glm::max(a, b)};
    c._clipRect = parent._clipRect;
    c._usedAnchored = rt->anchoredPosition();
    if (group) group->Arrange(c._rect);
  }
  if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) {
    c._alpha *= g->alpha();
    c._interactable = c._interactable && g->interactable();
    c._blocksRaycasts = c._blocksRaycasts && g->blocksRaycasts();
  }
  // Stored before the clip changes below, so a mask's own graphic keeps the clip inherited from
  // its parent.
  if (rt) rt->SetComputed(c);
  if (rt)
    if (auto* gr = go->GetComponent<Graphic>(); gr && gr->enabled()) _items.push_back({gr, rt});  // a hidden mask graphic still catches pointers
  // Masks clip what lies below them, not themselves.
  bool clips = false;
  if (auto* m = go->GetComponent<Mask>(); m && m->enabled()) clips = true;
  if (auto* m = go->GetComponent<RectMask2D>(); m && m->enabled()) clips = true;
  // Intersecting means a nested mask can only shrink the visible area.
  if (clips && rt) c._clipRect = c._clipRect.Intersect(c._canvasRect);
  // A mask with a sprite clips to the sprite's outline (convex hull), not only its rectangle.
  if (auto* m = go->GetComponent<Mask>(); m && m->enabled() && rt)
    if (auto* img = go->GetComponent<Image>(); img && img->sprite() && img->type() != Image::ImageType::Sliced) {
      const auto& outline = img->sprite()->ConvexOutline();
      // Fewer than three points enclose no area; the rectangular clip then stands alone.
      if (outline.size() >= 3) {
        std::vector<glm::vec2> shape;
        // Outline points are fractions of the rectangle: (0, 0) maps to its minimum corner and (1,
        // 1) to its maximum.
        for (glm::vec2 f : outline) shape.push_back(c._canvasRect._min + c._canvasRect.size() * f);
        c._clipShape = int(_clipShapes.size());
        _clipShapes.push_back(std::move(shape));
      }
    }
  if (rt) {
    // Children are placed inside this rectangle.
    RectTransform::Computed inner = c;
    for (Transform* child : go->transform()->Children()) Visit(child->gameObject(), inner);
  } else {
    for (Transform* child : go->transform()->Children()) Visit(child->gameObject(), c);
  }
}

bool Canvas::InsideClipShape(int shape, glm::vec2 p) const {
  // An index outside the list, such as -1, means no outline restricts the point.
  if (shape < 0 || shape >= int(_clipShapes.size())) return true;
  const auto& poly = _clipShapes[size_t(shape)];
  for (size_t i = 0; i < poly.size(); ++i) {
    glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    // The cross product is negative to the right of an edge, which is outside a counter-clockwise
    // outline. For the edge (0,0) to (10,0), the point (5,-1) gives -10; a point on the edge
    // counts as inside.
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
  }
  return true;
}

namespace {

// Blends the four 8-bit channels separately so none carries into its neighbour. Adding 0.5 rounds
// to nearest: 0 to 255 at t 0.5 gives 128.
uint32_t LerpColor(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) {
    float x = float((a >> s) & 255), y = float((b >> s) & 255);
    out |= uint32_t(x + (y - x) * t + 0.5f) << s;
  }
  return out;
}

// Appends the triangles of `src` cut to the convex polygon `poly` (px, counter-clockwise).
void ClipInto(const UiDrawList& src, const std::vector<glm::vec2>& poly, UiDrawList& dst) {
  // `a` holds the polygon left so far and `b` receives it cut by one more edge; they swap after
  // each edge.
  std::vector<UiVertex> a, b;
  const auto& v = src.Vertices();
  const auto& idx = src.Indices();
  for (const UiDrawCmd& cmd : src.Commands())
    for (uint32_t i = cmd._firstIndex; i + 2 < cmd._firstIndex + cmd._indexCount; i += 3) {
      a = {v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]};
      for (size_t e = 0; e < poly.size() && !a.empty(); ++e) {
        glm::vec2 p0 = poly[e], p1 = poly[(e + 1) % poly.size()];
        auto side = [&](const UiVertex& q) { return (p1.x - p0.x) * (q._pos.y - p0.y) - (p1.y - p0.y) * (q._pos.x - p0.x); };
        b.clear();
        for (size_t k = 0; k < a.size(); ++k) {
          const UiVertex& cur = a[k];
          const UiVertex& nxt = a[(k + 1) % a.size()];
          float sc = side(cur), sn = side(nxt);
          if (sc >= 0) b.push_back(cur);
          if ((sc >= 0) != (sn >= 0)) {
            // The side values are proportional to the distance from the edge, so 3 and -1 put the
            // crossing at t 0.75. Position, uv and colour use the same t to keep the texture and
            // gradient in place.
            float t = sc / (sc - sn);
            b.push_back({cur._pos + (nxt._pos - cur._pos) * t, cur._uv + (nxt._uv - cur._uv) * t, LerpColor(cur._color, nxt._color, t)});
          }
        }
        a.swap(b);
      }
      // Nothing with an area is left of this triangle.
      if (a.size() < 3) continue;
      uint32_t base = dst.Begin(cmd._texture, cmd._engineTexture);
      for (const UiVertex& q : a) dst.AddVertex(q);
      // A triangle cut by a convex outline stays convex, so a fan from its first vertex covers it:
      // five vertices give three triangles.
      for (uint32_t k = 1; k + 1 < uint32_t(a.size()); ++k) dst.AddTriangle(base, base + k, base + k + 1);
    }
}

}  // namespace

void Canvas::BuildDrawList(UiDrawList& list) const {
  for (const Item& it : _items) {
    const RectTransform::Computed& c = it._rect->computed();
    if (c._alpha <= 0) continue;
    // The hidden mask graphic stays in _items for hit tests and is skipped only for drawing.
    if (auto* m = it._graphic->GetComponent<Mask>(); m && m->enabled() && !m->showMaskGraphic()) continue;
    UiRect clip = c._clipRect.Scaled(_scaleFactor);
    if (clip.IsEmpty()) continue;
    list.SetClip(clip);
    if (c._clipShape >= 0) {
      // The graphic is built unclipped in the scratch list first, because the outline cut works on
      // finished triangles. Clearing keeps the previous graphic's geometry out.
      _scratch.Clear();
      it._graphic->Populate(_scratch, c._canvasRect.Scaled(_scaleFactor), c._alpha, _scaleFactor * c._scale.y);
      std::vector<glm::vec2> poly;
      // The outline is kept in canvas units, so it needs the same scale as the pixel geometry it
      // cuts.
      for (glm::vec2 p : _clipShapes[size_t(c._clipShape)]) poly.push_back(p * _scaleFactor);
      ClipInto(_scratch, poly, list);
      continue;
    }
    it._graphic->Populate(list, c._canvasRect.Scaled(_scaleFactor), c._alpha, _scaleFactor * c._scale.y);
  }
}

}  // namespace engine
