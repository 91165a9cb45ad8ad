/*
 * A small 2D world of boxes, circles and tile grids, with moving bodies, trigger contacts and ray
 * queries. Step moves each simulated body in short substeps, one axis at a time, and pushes it
 * back out of whatever blocks it; then it compares the overlapping trigger pairs with those of the
 * previous step and reports exits and enters. The world owns colliders and bodies and hands out
 * raw pointers, which hold until Remove or Clear. Overlap tests and push-back share one tolerance,
 * so shapes that merely touch count as apart. Layers decide which pairs can meet, and their names
 * live in one process-wide table.
 */
#include "engine/physics/physics2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/reset.hpp"

namespace engine {
namespace {

// Overlaps up to this depth are ignored. Without it, rounding could make a body resting flush
// against a wall count as inside it.
constexpr float kEps = 1e-5f;

// An empty name marks a free layer; layer 0 is taken from the start.
struct LayerNames {
    std::string names[Layers::kCount];
    LayerNames() { names[0] = "Default"; }
};
LayerNames& Names() {
    static LayerNames n;
    return n;
}

struct Box {
    float l, b, r, t;
};

Box BoxOf(Vec2 center, Vec2 size) {
    return {center.x - size.x * 0.5f, center.y - size.y * 0.5f, center.x + size.x * 0.5f,
            center.y + size.y * 0.5f};
}

Vec2 CenterOf(const Collider2D& c) { return c.position + c.offset; }

// The shared span must exceed kEps on both axes: [0, 1] and [1, 2] share a span of 0, so they do
// not overlap.
bool BoxBox(const Box& a, const Box& b) {
    return std::min(a.r, b.r) - std::max(a.l, b.l) > kEps && std::min(a.t, b.t) - std::max(a.b, b.b) > kEps;
}

bool CircleBox(Vec2 c, float r, const Box& b) {
    // Clamping the centre to the box gives the box's nearest point, whose distance is then
    // compared with the radius. std::clamp needs low <= high, so box sizes must not be negative. A
    // circle at (2, 0.5) with radius 1 is exactly 1 away from the unit box at the origin, so it
    // only touches.
    float cx = std::clamp(c.x, b.l, b.r), cy = std::clamp(c.y, b.b, b.t);
    float dx = c.x - cx, dy = c.y - cy;
    float rr = std::max(0.0f, r - kEps);
    return dx * dx + dy * dy < rr * rr;
}

Box CellBox(const Collider2D& t, int x, int y) {
    float l = t.origin.x + x * t.cellSize, b = t.origin.y + y * t.cellSize;
    return {l, b, l + t.cellSize, b + t.cellSize};
}

// Visits the solid cells under a box of the world; stops when f returns true.
template <class F>
bool ForCells(const Collider2D& t, const Box& area, F&& f) {
    if (t.cellSize <= 0) return false;
    // Converts the area to a cell range cut to the grid. With origin 0 and cell size 1, an area
    // from 1.2 to 3.0 gives cells 1 to 3; cell 3 only touches the edge, so callers still test each
    // cell exactly.
    int x0 = std::max(0, static_cast<int>(std::floor((area.l - t.origin.x) / t.cellSize)));
    int y0 = std::max(0, static_cast<int>(std::floor((area.b - t.origin.y) / t.cellSize)));
    int x1 = std::min(t.width - 1, static_cast<int>(std::floor((area.r - t.origin.x) / t.cellSize)));
    int y1 = std::min(t.height - 1, static_cast<int>(std::floor((area.t - t.origin.y) / t.cellSize)));
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (t.SolidAt(x, y) && f(CellBox(t, x, y))) return true;
    return false;
}

Box ShapeBounds(const Collider2D& c) {
    RectF r = c.Bounds();
    return {r.x, r.y, r.Right(), r.Top()};
}

bool ShapeOverlapsBox(const Collider2D& c, const Box& b) {
    switch (c.Type()) {
        case ShapeType::Box:
            return BoxBox(BoxOf(CenterOf(c), c.size), b);
        case ShapeType::Circle:
            return CircleBox(CenterOf(c), c.radius, b);
        case ShapeType::Tiles:
            return ForCells(c, b, [&](const Box& cell) { return BoxBox(cell, b); });
    }
    return false;
}

bool Overlap(const Collider2D& a, const Collider2D& b) {
    // Two grids are never tested against each other. When one side is a grid, the swap below puts
    // it first, so the recursion goes one level deep.
    if (a.Type() == ShapeType::Tiles && b.Type() == ShapeType::Tiles) return false;
    if (a.Type() == ShapeType::Tiles)
        return ForCells(a, ShapeBounds(b), [&](const Box& cell) { return ShapeOverlapsBox(b, cell); });
    if (b.Type() == ShapeType::Tiles) return Overlap(b, a);
    if (a.Type() == ShapeType::Circle && b.Type() == ShapeType::Circle) {
        Vec2 d = CenterOf(a) - CenterOf(b);
        float rr = std::max(0.0f, a.radius + b.radius - kEps);
        return d.x * d.x + d.y * d.y < rr * rr;
    }
    if (a.Type() == ShapeType::Circle) return CircleBox(CenterOf(a), a.radius, BoxOf(CenterOf(b), b.size));
    if (b.Type() == ShapeType::Circle) return CircleBox(CenterOf(b), b.radius, BoxOf(CenterOf(a), a.size));
    return BoxBox(BoxOf(CenterOf(a), a.size), BoxOf(CenterOf(b), b.size));
}

// How far a mover that just moved along one axis (sign s) must go back to leave an obstacle.
// Coordinates are along the axis (u) and across it (v).
float PushBox(float lo, float hi, float s, float blo, float bhi) {
    // mover covers [lo, hi] along the axis, obstacle [blo, bhi]
    return s > 0 ? hi - blo : bhi - lo;
}

// At the height where the box comes nearest, the circle is as wide as a chord, so it is treated as
// a box of half-width h. With r = 5 and dv = 3, h is 4; a circle at cu = 0 moving up the axis into
// a box that starts at 2 goes back by 4 - 2 = 2, which leaves the corner exactly 5 away.
float PushCircleFromBox(float cu, float cv, float r, float s, float blo, float bhi, float bvlo, float bvhi) {
    float dv = 0;
    if (cv < bvlo)
        dv = bvlo - cv;
    else if (cv > bvhi)
        dv = cv - bvhi;
    if (dv >= r) return 0;
    float h = std::sqrt(r * r - dv * dv);
    return PushBox(cu - h, cu + h, s, blo, bhi);
}

// The mover shrinks to a point and the obstacle grows to the sum of both radii. With radii 2 and 3
// and dv = 3, h is 4; a mover at 0 heading for a circle at 3 meets the span starting at -1 and
// goes back by 1, leaving the centres 5 apart.
float PushCircleFromCircle(float cu, float cv, float r, float s, float ou, float ov, float orad) {
    float sum = r + orad, dv = cv - ov;
    if (std::abs(dv) >= sum) return 0;
    float h = std::sqrt(sum * sum - dv * dv);
    return PushBox(cu, cu, s, ou - h, ou + h);
}

// Push of the mover out of a box obstacle along axis (0 = x, 1 = y); 0 when clear.
float PushFromBox(const Collider2D& m, int axis, float s, const Box& b) {
    Vec2 c = CenterOf(m);
    // From here on, cu and the blo to bhi span run along the move, cv and the bvlo to bvhi span
    // across it, so one set of formulas serves both axes.
    float cu = axis == 0 ? c.x : c.y, cv = axis == 0 ? c.y : c.x;
    float blo = axis == 0 ? b.l : b.b, bhi = axis == 0 ? b.r : b.t;
    float bvlo = axis == 0 ? b.b : b.l, bvhi = axis == 0 ? b.t : b.r;
    if (m.Type() == ShapeType::Circle) {
        if (!CircleBox(c, m.radius, b)) return 0;
        return PushCircleFromBox(cu, cv, m.radius, s, blo, bhi, bvlo, bvhi);
    }
    Box mb = BoxOf(c, m.size);
    // The overlap test has to come first, because PushBox gives a number for separate shapes too:
    // a mover at [0, 1] going right and an obstacle at [-5, -4] would give 6.
    if (!BoxBox(mb, b)) return 0;
    return axis == 0 ? PushBox(mb.l, mb.r, s, b.l, b.r) : PushBox(mb.b, mb.t, s, b.b, b.t);
}

float PushFrom(const Collider2D& m, int axis, float s, const Collider2D& o) {
    switch (o.Type()) {
        case ShapeType::Box:
            return PushFromBox(m, axis, s, BoxOf(CenterOf(o), o.size));
        case ShapeType::Tiles: {
            float best = 0;
            // Returning false visits all the cells under the mover, as the deepest push has to
            // win, not the first one found.
            ForCells(o, ShapeBounds(m), [&](const Box& cell) {
                best = std::max(best, PushFromBox(m, axis, s, cell));
                return false;
            });
            return best;
        }
        case ShapeType::Circle: {
            if (!Overlap(m, o)) return 0;
            Vec2 c = CenterOf(m), oc = CenterOf(o);
            float cu = axis == 0 ? c.x : c.y, cv = axis == 0 ? c.y : c.x;
            float ou = axis == 0 ? oc.x : oc.y, ov = axis == 0 ? oc.y : oc.x;
            if (m.Type() == ShapeType::Circle)
                return PushCircleFromCircle(cu, cv, m.radius, s, ou, ov, o.radius);
            // A box mover against a circle: the circle seen from the box, moving the other way.
            Box mb = BoxOf(c, m.size);
            float half = axis == 0 ? m.size.x * 0.5f : m.size.y * 0.5f;
            float vlo = axis == 0 ? mb.b : mb.l, vhi = axis == 0 ? mb.t : mb.r;
            // Roles are swapped, hence the reversed sign. A box of half-width 0.5 at 0 moving
            // right into a circle of radius 1 centred at 1 on the same line gives 0.5 - 0 = 0.5,
            // which puts the box's right edge on the circle's left.
            return PushCircleFromBox(ou, ov, o.radius, -s, cu - half, cu + half, vlo, vhi);
        }
    }
    return 0;
}

// Ray against a box: entry distance, or none. Inside counts as distance 0.
std::optional<std::pair<float, Vec2>> RayBox(Vec2 o, Vec2 d, const Box& b) {
    // A ray that starts inside has crossed no face, so the normal points back along the ray.
    if (o.x >= b.l && o.x <= b.r && o.y >= b.b && o.y <= b.t) return std::pair{0.0f, Vec2{-d.x, -d.y}};
    // tmin is the latest entry into the x and y spans and tmax the earliest exit; the ray is in
    // the box only between the two.
    float tmin = -PhysicsWorld2D::kInfinity, tmax = PhysicsWorld2D::kInfinity;
    Vec2 n;
    const float lo[2] = {b.l, b.b}, hi[2] = {b.r, b.t}, oo[2] = {o.x, o.y}, dd[2] = {d.x, d.y};
    for (int a = 0; a < 2; ++a) {
        // A ray parallel to this axis would divide by almost zero. It misses when it starts
        // outside the span; otherwise the other axis decides.
        if (std::abs(dd[a]) < 1e-12f) {
            if (oo[a] < lo[a] || oo[a] > hi[a]) return std::nullopt;
            continue;
        }
        float t1 = (lo[a] - oo[a]) / dd[a], t2 = (hi[a] - oo[a]) / dd[a];
        // Going up the axis, the ray enters by the low face, whose normal is -1. The swap means it
        // goes down the axis and enters by the high face, with normal +1.
        float sign = -1;
        if (t1 > t2) std::swap(t1, t2), sign = 1;
        if (t1 > tmin) {
            tmin = t1;
            n = a == 0 ? Vec2{sign, 0} : Vec2{0, sign};
        }
        tmax = std::min(tmax, t2);
    }
    // An exit before the last entry is a miss, and a negative entry lies behind the start. From
    // (-2, 0.5) along +x, the unit box at the origin is entered at 2 and left at 3, so the hit is
    // at 2 with normal (-1, 0).
    if (tmax < tmin || tmin < 0) return std::nullopt;
    return std::pair{tmin, n};
}

std::optional<std::pair<float, Vec2>> RayCircle(Vec2 o, Vec2 d, Vec2 c, float r) {
    // Solves t * t + 2 * b * t + cc = 0, which holds only when d has length 1. From (-3, 0) along
    // +x to a unit circle at the origin, b = -3 and cc = 8, so disc = 1 and t = 3 - 1 = 2.
    Vec2 m = o - c;
    float b = m.x * d.x + m.y * d.y, cc = m.x * m.x + m.y * m.y - r * r;
    if (cc <= 0) return std::pair{0.0f, Vec2{-d.x, -d.y}};
    float disc = b * b - cc;
    // Starting outside with b > 0 means the ray heads away from the centre; a negative disc means
    // its line passes the circle by.
    if (b > 0 || disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    Vec2 p = o + d * t, n = (p - c) / r;
    return std::pair{t, n};
}

// Walks the grid cell by cell along the ray.
std::optional<std::pair<float, Vec2>> RayTiles(Vec2 o, Vec2 d, float maxDist, const Collider2D& t) {
    if (t.width <= 0 || t.height <= 0 || t.cellSize <= 0) return std::nullopt;
    Box grid{t.origin.x, t.origin.y, t.origin.x + t.width * t.cellSize, t.origin.y + t.height * t.cellSize};
    // The grid's outer box gives the starting distance and rejects rays that miss the whole grid
    // or reach it too late.
    auto entry = RayBox(o, d, grid);
    if (!entry || entry->first > maxDist) return std::nullopt;
    float tcur = entry->first;
    Vec2 normal = entry->first > 0 ? entry->second : Vec2{-d.x, -d.y};
    Vec2 p = o + d * tcur;
    Vec2 local = (p - t.origin) / t.cellSize;
    // A ray entering by the right or top edge lands one past the last cell: on a grid 4 wide,
    // local.x is 4 and has to become cell 3.
    int cx = std::clamp(static_cast<int>(std::floor(local.x)), 0, t.width - 1);
    int cy = std::clamp(static_cast<int>(std::floor(local.y)), 0, t.height - 1);
    const int sx = d.x > 0 ? 1 : -1, sy = d.y > 0 ? 1 : -1;
    const float inf = PhysicsWorld2D::kInfinity;
    // Ray distance between two crossings on the same axis: with cell size 1 and d.x = 0.5 it is 2.
    // An axis the ray does not move along gets infinity, so the walk never steps on it.
    const float dtx = std::abs(d.x) > 1e-12f ? t.cellSize / std::abs(d.x) : inf;
    const float dty = std::abs(d.y) > 1e-12f ? t.cellSize / std::abs(d.y) : inf;
    // Ray distance to the next cell edge on one axis.
    auto boundary = [&](int c, int s, float gridOrigin, float rayOrigin, float dir) {
        if (std::abs(dir) <= 1e-12f) return inf;
        float edge = gridOrigin + static_cast<float>(s > 0 ? c + 1 : c) * t.cellSize;
        return (edge - rayOrigin) / dir;
    };
    float tx = boundary(cx, sx, t.origin.x, o.x, d.x), ty = boundary(cy, sy, t.origin.y, o.y, d.y);
    // tcur is the distance at which the ray entered the current cell and normal belongs to the
    // edge it crossed. Testing the cell before stepping lets a solid first cell be hit at the
    // grid's edge.
    while (tcur <= maxDist) {
        if (t.SolidAt(cx, cy)) return std::pair{tcur, normal};
        // The nearer edge is crossed first; on a tie the walk steps in y.
        if (tx < ty) {
            tcur = tx;
            tx += dtx;
            cx += sx;
            normal = {static_cast<float>(-sx), 0};
        } else {
            tcur = ty;
            ty += dty;
            cy += sy;
            normal = {0, static_cast<float>(-sy)};
        }
        if (cx < 0 || cy < 0 || cx >= t.width || cy >= t.height) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// ---- layers ----

int Layers::NameToLayer(std::string_view name) {
    // Looks the name up and, when it is new, claims the first free layer from 1 up. Asking for an
    // unknown name therefore uses up a layer, in GetMask as well. Returns -1 when all are taken.
    auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n.names[i] == name) return i;
    for (int i = 1; i < kCount; ++i)
        if (n.names[i].empty()) {
            n.names[i] = std::string(name);
            return i;
        }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    return layer >= 0 && layer < kCount ? Names().names[layer] : "";
}

void Layers::Reset() { Names() = LayerNames(); }

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m{0};
    for (auto n : names) m = m | Of(Layers::NameToLayer(n));
    return m;
}

// ---- colliders and bodies ----

void Collider2D::SetTiles(int w, int h, std::vector<std::uint8_t> cells) {
    width = std::max(0, w);
    height = std::max(0, h);
    solid = std::move(cells);
    // Keeps solid at exactly width * height entries, which SolidAt relies on for its index; cells
    // not supplied are empty.
    solid.resize(static_cast<std::size_t>(width) * height, 0);
}

bool Collider2D::SolidAt(int x, int y) const {
    // Outside the grid counts as empty, so OverlapsPoint can pass cell numbers it has not checked.
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return solid[static_cast<std::size_t>(y) * width + x] != 0;
}

RectF Collider2D::Bounds() const {
    Vec2 c = position + offset;
    switch (type_) {
        case ShapeType::Box:
            return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
        case ShapeType::Circle:
            return {c.x - radius, c.y - radius, radius * 2, radius * 2};
        case ShapeType::Tiles:
            // A grid is placed by origin alone; position and offset play no part.
            return {origin.x, origin.y, width * cellSize, height * cellSize};
    }
    return {};
}

// Edges of boxes and circles count as inside here, unlike in the overlap tests. In a grid, a point
// on a shared edge belongs to the cell to its right or above.
bool Collider2D::OverlapsPoint(Vec2 p) const {
    Vec2 c = position + offset;
    switch (type_) {
        case ShapeType::Box:
            return BoxOf(c, size).l <= p.x && p.x <= BoxOf(c, size).r && BoxOf(c, size).b <= p.y &&
                   p.y <= BoxOf(c, size).t;
        case ShapeType::Circle: {
            Vec2 d = p - c;
            return d.x * d.x + d.y * d.y <= radius * radius;
        }
        case ShapeType::Tiles: {
            if (cellSize <= 0) return false;
            return SolidAt(static_cast<int>(std::floor((p.x - origin.x) / cellSize)),
                           static_cast<int>(std::floor((p.y - origin.y) / cellSize)));
        }
    }
    return false;
}

// A body has no position of its own; it reads and writes its collider's.
Vec2 Body2D::Position() const { return collider_ ? collider_->position : Vec2{}; }
void Body2D::SetPosition(Vec2 p) {
    if (collider_) collider_->position = p;
}

// ---- world ----

PhysicsWorld2D::~PhysicsWorld2D() = default;

PhysicsWorld2D& PhysicsWorld2D::Main() {
    static PhysicsWorld2D w;
    return w;
}

Collider2D* PhysicsWorld2D::Add(std::unique_ptr<Collider2D> c) {
    // Each collider is allocated separately, so the returned pointer stays valid while the list
    // grows.
    colliders_.push_back(std::move(c));
    return colliders_.back().get();
}

Collider2D* PhysicsWorld2D::AddBox(Vec2 position, Vec2 size, int layer) {
    auto c = std::make_unique<Collider2D>();
    c->type_ = ShapeType::Box;
    c->position = position;
    c->size = size;
    c->layer = layer;
    return Add(std::move(c));
}

Collider2D* PhysicsWorld2D::AddCircle(Vec2 position, float radius, int layer) {
    auto c = std::make_unique<Collider2D>();
    c->type_ = ShapeType::Circle;
    c->position = position;
    c->radius = radius;
    c->layer = layer;
    return Add(std::move(c));
}

Collider2D* PhysicsWorld2D::AddTiles(Vec2 origin, float cellSize, int width, int height,
                                     std::vector<std::uint8_t> solid, int layer) {
    auto c = std::make_unique<Collider2D>();
    c->type_ = ShapeType::Tiles;
    c->origin = origin;
    c->cellSize = cellSize;
    c->SetTiles(width, height, std::move(solid));
    c->layer = layer;
    return Add(std::move(c));
}

Body2D* PhysicsWorld2D::AddBody(Collider2D* collider) {
    // A collider has at most one body, and a second call returns the same one. Grids cannot be
    // moved by a body and get null.
    if (!collider || collider->Type() == ShapeType::Tiles) return nullptr;
    if (collider->body_) return collider->body_;
    auto b = std::make_unique<Body2D>();
    b->collider_ = collider;
    collider->body_ = b.get();
    bodies_.push_back(std::move(b));
    return bodies_.back().get();
}

void PhysicsWorld2D::Remove(Collider2D* collider) {
    if (!collider) return;
    // The pointer is only compared here, not followed, so a collider that is no longer in the
    // world is ignored.
    auto it =
        std::find_if(colliders_.begin(), colliders_.end(), [&](auto& p) { return p.get() == collider; });
    if (it == colliders_.end()) return;
    // Partners hear the exit; the collider itself is going away and hears nothing.
    std::vector<Collider2D*> partners;
    // Erasing the contacts now keeps the next UpdateTriggers from comparing against a collider
    // that is gone.
    for (auto c = contacts_.begin(); c != contacts_.end();) {
        if (c->first == collider || c->second == collider) {
            partners.push_back(c->first == collider ? c->second : c->first);
            c = contacts_.erase(c);
        } else {
            ++c;
        }
    }
    if (collider->body_) {
        Body2D* b = collider->body_;
        bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), [&](auto& p) { return p.get() == b; }),
                      bodies_.end());
    }
    // The collider leaves the world before the partners are told, yet stays allocated until this
    // function returns, so their callbacks can still read it.
    std::unique_ptr<Collider2D> doomed = std::move(*it);
    colliders_.erase(it);
    for (Collider2D* p : partners)
        if (p->onTriggerExit) p->onTriggerExit(*doomed);
}

// Drops everything without exit callbacks. Pointers to colliders and bodies handed out before are
// invalid afterwards.
void PhysicsWorld2D::Clear() {
    contacts_.clear();
    bodies_.clear();
    colliders_.clear();
}

void PhysicsWorld2D::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= 32 || b >= 32) return;
    // Both rows are kept in step, so LayersCollide needs to read just one. Turning off layers 1
    // and 3 sets bit 3 in row 1 and bit 1 in row 3.
    if (collide) {
        noCollide_[a] &= ~(1u << b);
        noCollide_[b] &= ~(1u << a);
    } else {
        noCollide_[a] |= 1u << b;
        noCollide_[b] |= 1u << a;
    }
}

bool PhysicsWorld2D::LayersCollide(int a, int b) const {
    // A layer outside 0 to 31 collides with nothing, including the -1 that NameToLayer returns
    // when no layer is free.
    if (a < 0 || b < 0 || a >= 32 || b >= 32) return false;
    return (noCollide_[a] >> b & 1u) == 0;
}

// Disabled colliders and triggers never stop a body.
bool PhysicsWorld2D::Blocks(const Collider2D& mover, const Collider2D& other) const {
    return &other != &mover && other.enabled && !other.isTrigger && LayersCollide(mover.layer, other.layer);
}

void PhysicsWorld2D::MoveBody(Body2D& body, Vec2 delta) {
    Collider2D& m = *body.collider_;
    // Substeps no longer than half the shape, so nothing thin is tunnelled through.
    float extent = m.Type() == ShapeType::Circle ? m.radius : std::min(m.size.x, m.size.y) * 0.5f;
    // The lower bound keeps tiny shapes from needing huge numbers of substeps. A 1 by 1 box has an
    // extent of 0.5, so a move of 2 takes 4 substeps of 0.5.
    float maxStep = std::max(0.01f, extent);
    int steps =
        std::max(1, static_cast<int>(std::ceil(std::max(std::abs(delta.x), std::abs(delta.y)) / maxStep)));
    steps = std::min(steps, 256);
    Vec2 step = delta / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        // One axis at a time: a body pressed against a wall keeps sliding along it.
        for (int axis = 0; axis < 2; ++axis) {
            float d = axis == 0 ? step.x : step.y;
            // Without movement there is no direction to push back in.
            if (d == 0) continue;
            (axis == 0 ? m.position.x : m.position.y) += d;
            // The mover has already advanced, and the deepest push among all blockers is undone. A
            // 1 by 1 box going from 0 to 0.5 against a wall whose edge is at 0.8 reaches 1.0 with
            // its right side, is pushed back by 0.2 and ends flush at 0.3.
            float s = d > 0 ? 1.0f : -1.0f, push = 0;
            for (auto& o : colliders_)
                if (Blocks(m, *o)) push = std::max(push, PushFrom(m, axis, s, *o));
            if (push > 0) {
                // Never further back than this move: a body that starts inside a wall stays put.
                push = std::min(push, std::abs(d));
                (axis == 0 ? m.position.x : m.position.y) -= s * push;
                (axis == 0 ? body.velocity.x : body.velocity.y) = 0;
                // Stops the blocked axis for the remaining substeps, while the other axis goes on.
                if (axis == 0)
                    step.x = 0;
                else
                    step.y = 0;
            }
        }
    }
}

void PhysicsWorld2D::Step(float dt) {
    // A step of zero time moves nothing but still refreshes the trigger contacts. Bodies move one
    // after another, so a later one meets the earlier ones at their new places.
    if (dt > 0) {
        for (auto& b : bodies_)
            if (b->simulated && b->collider_->enabled) MoveBody(*b, b->velocity * dt);
    }
    UpdateTriggers();
}

void PhysicsWorld2D::UpdateTriggers() {
    std::vector<std::pair<Collider2D*, Collider2D*>> now;
    const std::size_t n = colliders_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Collider2D* a = colliders_[i].get();
        // Disabling a collider ends its contacts: its pairs are missing from now, so they are
        // reported as exits below.
        if (!a->enabled) continue;
        for (std::size_t j = i + 1; j < n; ++j) {
            Collider2D* b = colliders_[j].get();
            // A contact needs at least one trigger and at least one body, so two static colliders
            // never report each other.
            if (!b->enabled || !(a->isTrigger || b->isTrigger) || !(a->body_ || b->body_)) continue;
            if (!LayersCollide(a->layer, b->layer) || !Overlap(*a, *b)) continue;
            // Pairs follow the order of the collider list, which adding and removing preserve. The
            // same two colliders thus give the same pair in each step and can be compared
            // directly.
            now.emplace_back(a, b);
        }
    }
    auto has = [](const auto& list, const auto& p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    std::vector<std::pair<Collider2D*, Collider2D*>> entered, exited;
    for (auto& p : now)
        if (!has(contacts_, p)) entered.push_back(p);
    for (auto& p : contacts_)
        if (!has(now, p)) exited.push_back(p);
    // Stored before any callback runs, because a callback that removes a collider makes Remove
    // edit contacts_.
    contacts_ = std::move(now);
    // Callbacks may remove colliders; skip pairs whose members have gone.
    auto alive = [&](Collider2D* c) {
        return std::any_of(colliders_.begin(), colliders_.end(), [&](auto& p) { return p.get() == c; });
    };
    // Exits are reported before enters. Both members are checked again before each call, since the
    // callback just run may have removed either one.
    for (auto& [a, b] : exited) {
        if (alive(a) && alive(b) && a->onTriggerExit) a->onTriggerExit(*b);
        if (alive(a) && alive(b) && b->onTriggerExit) b->onTriggerExit(*a);
    }
    for (auto& [a, b] : entered) {
        if (alive(a) && alive(b) && a->onTriggerEnter) a->onTriggerEnter(*b);
        if (alive(a) && alive(b) && b->onTriggerEnter) b->onTriggerEnter(*a);
    }
}

std::vector<RaycastHit2D> PhysicsWorld2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                     LayerMask mask) const {
    std::vector<RaycastHit2D> hits;
    float len = direction.Length();
    // Without a direction there is nothing to normalise, so the query becomes a point test with
    // distance 0 and a zero normal.
    if (len < 1e-12f) {
        for (Collider2D* c : OverlapPointAll(origin, mask)) hits.push_back({c, origin, {}, 0});
        return hits;
    }
    Vec2 d = direction / len;
    // Written as a negation so that NaN becomes 0 too, not just negative distances.
    if (!(distance >= 0)) distance = 0;
    for (auto& cp : colliders_) {
        const Collider2D& c = *cp;
        if (!c.enabled || !mask.Contains(c.layer) || (c.isTrigger && !queriesHitTriggers)) continue;
        std::optional<std::pair<float, Vec2>> h;
        switch (c.Type()) {
            case ShapeType::Box:
                h = RayBox(origin, d, BoxOf(CenterOf(c), c.size));
                break;
            case ShapeType::Circle:
                h = RayCircle(origin, d, CenterOf(c), c.radius);
                break;
            case ShapeType::Tiles:
                h = RayTiles(origin, d, distance, c);
                break;
        }
        // The box and circle tests know nothing of the maximum distance, so it is applied here.
        if (h && h->first <= distance) hits.push_back({cp.get(), origin + d * h->first, h->second, h->first});
    }
    // Hits at equal distance keep the order in which their colliders were added. Raycast relies on
    // the sorting when it takes the first hit.
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return hits;
}

RaycastHit2D PhysicsWorld2D::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) const {
    auto hits = RaycastAll(origin, direction, distance, mask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapPointAll(Vec2 point, LayerMask mask) const {
    std::vector<Collider2D*> out;
    for (auto& c : colliders_)
        if (c->enabled && mask.Contains(c->layer) && (!c->isTrigger || queriesHitTriggers) &&
            c->OverlapsPoint(point))
            out.push_back(c.get());
    return out;
}

}  // namespace engine

namespace engine {
namespace {
// Initialising this constant registers the hook at program start. After a reset, names are given
// layers afresh in the order they are asked for, so a layer number kept from before may belong to
// another name.
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Engine, [] { Layers::Reset(); });
}  // namespace
}  // namespace engine
