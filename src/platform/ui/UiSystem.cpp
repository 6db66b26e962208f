// Index:
//   set-up                   the service, fonts rasterised in the background, the screen's size
//   canvases and layout      root and child frames, canvas groups, the walk over every canvas
//   drawing                  the draw list, decluttering world labels, the texts shown
//   textures                 uploads, painted textures, the font's texture, the texture store
//   pointer                  ray casts against the widgets, the pointer's presses on buttons
//   keyboard focus           the highlighted button, moved by the arrow keys and Tab
#include "platform/ui/UiSystem.h"

#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawWriter.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Size of a world canvas whose object has no UiRect, canvas units.
const glm::vec2 defaultWorldCanvasSize{100.0f, 100.0f};
// World distance used to measure how the projection stretches a world canvas around its pivot.
constexpr float projectionProbe = 0.01f;
// Closer than this in front of the camera a world canvas is treated as behind it, world units.
constexpr float minimumDepth = 1e-3f;

// Leaves `screen` untouched when there is no main camera; Walk sets its own start value for that
// case.
bool DefaultWorldToScreen(const glm::vec3& world, glm::vec3& screen) {
    if (const Camera* camera = Camera::main()) {
        screen = camera->WorldToScreenPoint(world);
        return true;
    }
    return false;
}
} // namespace

UiSystem::UiSystem(App& app) : app_(app) {
    canvases_.reserve(16);
    order_.reserve(16);
    // Room for every text a busy screen shows at once (HUD, a panel, the labels over the track), so
    // placing them never grows these lists in the middle of play.
    placed_.reserve(512);
    canvasTexts_.reserve(64);
    // The first canvas may be made from inside a frame step, even a hook of the phase we join;
    // joining at the start of the next frame never changes a hook list while it is being walked.
    app.Post([this] {
        app_.AddHook(FramePhase::INPUT, [this](float, float) {
            HandlePointer();
            HandleKeys();
        });
        // Headless, nothing draws the list: it is built only when asked for (a tool or a test), and
        // the frames stay cheap. Layout is measured on demand, so nothing else depends on it.
        if (!app_.config().headless) app_.AddHook(FramePhase::RENDER, [this](float, float) { drawList(); });
        // Labels give way once everything has moved for the frame, headless too: what shows is part
        // of the game's state, drawn or not. A run that shows nothing and reads nothing soon only
        // keeps the time it owes (see SetDeclutterOnDemand).
        app_.AddHook(FramePhase::AFTER_LATE_UPDATE, [this](float, float unscaledDt) {
            if (!declutterOnDemand_ || nextRead_ <= app_.time().frameCount + declutterLead) {
                Declutter(declutterOwed_ + unscaledDt);
            } else {
                declutterOwed_ += unscaledDt;
                declutterBehind_ = true;
            }
        });
    });
}

UiSystem::~UiSystem() {
    // Destroying a std::thread that is still joinable would end the program, so the rasteriser is
    // waited for here.
    if (fontThread_.joinable()) fontThread_.join();
}

void UiSystem::PrepareFontsInBackground(bool picture) {
#ifndef __EMSCRIPTEN__ // a page without threads rasterises them for its first frame
    if (fontThread_.joinable()) return;
    fontThread_ = std::thread([picture] {
        const FontAtlas& atlas = FontAtlas::Shared();
        if (picture) (void)atlas.rgba();
    });
#else
    (void)picture;
#endif
}

UiSystem& UiSystem::Get() {
    return App::Get().Service<UiSystem>();
}

glm::vec2 UiSystem::ScreenSize() const {
    return {static_cast<float>(app_.input().screenWidth()), static_cast<float>(app_.input().screenHeight())};
}

// --- canvases and layout ---------------------------------------------------------------------------

void UiSystem::AddCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
    // Labels asleep far along the track join the frame's lists only as they wake, in the middle of
    // play: room for every canvas is made as they come (a load).
    if (order_.capacity() < canvases_.size()) order_.reserve(2 * canvases_.size());
    if (declutterOrder_.capacity() < canvases_.size()) declutterOrder_.reserve(2 * canvases_.size());
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    // The list holds raw pointers, so a canvas has to be removed before it is destroyed. The
    // others keep their order, which decides ties in Walk; an unknown canvas changes nothing.
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

void UiSystem::SetWorldToScreen(WorldToScreenFn fn) {
    worldToScreen_ = std::move(fn);
}

// Looks only at canvases above this one, and a disabled one does not count, so a canvas nested
// under a disabled canvas becomes a root itself. The canvas's own enabled state is not tested;
// Walk and ComputeFrame do that separately.
bool UiSystem::IsRootCanvas(const Canvas& canvas) const {
    for (const Transform* t = canvas.transform().parent(); t; t = t->parent()) {
        const Canvas* above = t->gameObject().GetComponent<Canvas>();
        if (above && above->enabled()) return false;
    }
    return true;
}

bool UiSystem::Project(const glm::vec3& world, glm::vec3& screen) const {
    return worldToScreen_ ? worldToScreen_(world, screen) : DefaultWorldToScreen(world, screen);
}

bool UiSystem::RootFrame(Canvas& canvas, UiFrame& out) {
    out = UiFrame{};
    ApplyGroups(canvas.gameObject(), out);
    if (canvas.declutter) out.tint.a *= canvas.declutterAlpha_;
    if (canvas.mode == CanvasMode::SCREEN) {
        const glm::vec2 screen = ScreenSize();
        const float scale = canvas.ScaleFor(screen);
        out.axes = glm::mat2(scale);
        out.size = screen / scale;
        return true;
    }
    const UiRect* rect = canvas.gameObject().GetComponent<UiRect>();
    const glm::vec2 size = rect ? glm::max(rect->sizeDelta, glm::vec2(0.0f)) : defaultWorldCanvasSize;
    const glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
    const Transform& t = canvas.transform();
    const glm::vec3 p = t.position();
    const glm::vec3 scale = t.lossyScale();
    glm::vec3 sp, sx, sy;
    if (!Project(p, sp) || sp.z <= minimumDepth) return false;
    if (!Project(p + t.right() * projectionProbe, sx) || !Project(p + t.up() * projectionProbe, sy))
        return false;
    // Screen pixels per canvas unit along the canvas's own axes, linearised at the pivot.
    const glm::vec2 ax = (glm::vec2(sx) - glm::vec2(sp)) * (scale.x / projectionProbe);
    const glm::vec2 ay = (glm::vec2(sy) - glm::vec2(sp)) * (scale.y / projectionProbe);
    out.axes = glm::mat2(ax, ay);
    out.size = size;
    out.origin = glm::vec2(sp) - out.axes * (pivot * size);
    return true;
}

void UiSystem::ApplyGroups(const GameObject& object, UiFrame& frame) {
    if (const Button* b = object.GetComponent<Button>(); b && b->enabled()) frame.tint *= b->currentTint();
    if (const CanvasGroup* g = object.GetComponent<CanvasGroup>(); g && g->enabled()) {
        frame.tint.a *= std::clamp(g->alpha, 0.0f, 1.0f);
        // Can only turn the flag off; a group further down cannot make its widgets hittable again.
        frame.raycastable = frame.raycastable && g->blocksRaycasts;
    }
}

void UiSystem::ChildFrame(const Transform& node, const UiFrame& parent, UiFrame& out) {
    // Starting from a copy hands down the parent's tint and raycastable flag; origin, axes and
    // size are replaced below.
    out = parent;
    const UiRect* rect = node.gameObject().GetComponent<UiRect>();
    // These defaults make an object without a UiRect fill its parent and turn about its centre.
    glm::vec2 min(0.0f), size = parent.size, pivot(0.5f);
    if (rect) {
        size = rect->ComputeInParent(parent.size, min);
        pivot = rect->pivot;
    }
    // Local scale and spin about z act around the pivot.
    const glm::vec3& s = node.localScale();
    glm::mat2 rs(s.x, 0.0f, 0.0f, s.y);
    const glm::quat& q = node.localRotation();
    if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) {
        const glm::vec3 x = q * glm::vec3(1.0f, 0.0f, 0.0f);
        // The spin is read from where the rotation takes the x axis. Objects with no rotation skip
        // the trigonometry.
        const float a = std::atan2(x.y, x.x);
        const float c = std::cos(a), sn = std::sin(a);
        // The scale is on the right, so it acts along the widget's own axes before the turn.
        rs = glm::mat2(c, sn, -sn, c) * rs;
    }
    const glm::vec2 pivotPoint = min + pivot * size + glm::vec2(node.localPosition());
    // The pivot point stays put while the corner moves. A 100x100 rectangle at (0, 0) with a
    // centred pivot and scale 2 has its pivot at 50 and its corner at 50 - 2 * 50 = -50, so it
    // spans -50 to 150.
    out.origin = parent.ToScreen(pivotPoint - rs * (pivot * size));
    out.axes = parent.axes * rs;
    out.size = size;
    ApplyGroups(node.gameObject(), out);
}

template <class Visit> void UiSystem::WalkNode(Transform& node, const UiFrame& frame, Visit& visit) {
    visit(node.gameObject(), frame);
    for (Transform* child : node.children()) {
        // An inactive child drops its whole subtree. The starting node is not tested here, since
        // Walk has already done so.
        if (!child->gameObject().activeSelf()) continue;
        UiFrame childFrame;
        ChildFrame(*child, frame, childFrame);
        WalkNode(*child, childFrame, visit);
    }
}

// Visits every active widget object under the root canvases in drawing order: world canvases first,
// the farthest from the camera first so nearer labels cover farther ones, then screen canvases by
// sorting order; each tree parents before children, siblings in order.
template <class Visit> void UiSystem::Walk(bool includeWorld, Visit&& visit) {
    order_.clear();
    for (Canvas* c : canvases_) {
        if (!includeWorld && c->mode == CanvasMode::WORLD) continue;
        if (c->asleep() || !c->isActiveAndEnabled() || !IsRootCanvas(*c)) continue;
        float key = static_cast<float>(c->sortingOrder);
        if (c->mode == CanvasMode::WORLD) {
            glm::vec3 screen(0.0f);
            Project(c->transform().position(), screen);
            key = -screen.z;
        }
        order_.push_back({c, c->mode == CanvasMode::WORLD ? 0 : 1, key});
    }
    // Insertion sort: stable and allocation-free for the handful of canvases a game has.
    auto before = [](const OrderedCanvas& a, const OrderedCanvas& b) {
        return a.tier != b.tier ? a.tier < b.tier : a.key < b.key;
    };
    for (size_t i = 1; i < order_.size(); ++i) {
        for (size_t j = i; j > 0 && before(order_[j], order_[j - 1]); --j)
            std::swap(order_[j - 1], order_[j]);
    }
    for (const OrderedCanvas& o : order_) {
        UiFrame root;
        if (RootFrame(*o.canvas, root)) WalkNode(o.canvas->transform(), root, visit);
    }
}

bool UiSystem::ComputeFrame(const GameObject& widget, UiFrame& out) {
    if (!widget.activeInHierarchy()) return false;
    // Find the root canvas above, then descend along the path to the widget.
    const Transform* path[64];
    int depth = 0;
    const Transform* t = &widget.transform();
    Canvas* root = nullptr;
    for (; t && depth < 64; t = t->parent()) {
        path[depth++] = t;
        if (Canvas* c = t->gameObject().GetComponent<Canvas>();
            c && c->isActiveAndEnabled() && IsRootCanvas(*c)) {
            root = c;
            break;
        }
    }
    if (!root) return false;
    if (root->declutter) CatchUpDeclutter(); // its tint holds how far it has given way
    if (!RootFrame(*root, out)) return false;
    for (int i = depth - 2; i >= 0; --i) {
        UiFrame child;
        ChildFrame(*path[i], out, child);
        out = child;
    }
    return true;
}

glm::vec2 UiSystem::ScreenCenter(const GameObject& widget) {
    UiFrame f;
    return ComputeFrame(widget, f) ? f.ToScreen(f.size * 0.5f) : glm::vec2(0.0f);
}

// --- drawing ---------------------------------------------------------------------------------------

const UiDrawList& UiSystem::drawList() {
    // builtFrame_ starts at the largest 64-bit value, so the first call builds. Widget changes
    // made after the frame's build show only if BuildDrawList is called directly.
    if (builtFrame_ != app_.time().frameCount) BuildDrawList();
    return list_;
}

void UiSystem::BuildDrawList() {
    CatchUpDeclutter();
    builtFrame_ = app_.time().frameCount;
    list_.Clear();
    UiDrawWriter writer(list_, *this);
    Walk(true, [&writer](GameObject& object, const UiFrame& frame) {
        for (const auto& c : object.components()) {
            auto* g = ComponentCast<UiGraphic>(c.get());
            if (g && g->enabled()) g->Paint(frame, writer);
        }
    });
}

void UiSystem::SetDeclutterOnDemand(bool onDemand) {
    declutterOnDemand_ = onDemand;
    if (!onDemand) CatchUpDeclutter();
}

void UiSystem::ExpectReadAt(uint64_t frame) {
    // Several readers may announce theirs (a trail's next line, the end of the run): the nearest one
    // still to come counts, and every frame from now on stays so.
    if (nextRead_ == 0) return;                                     // every frame from now on, already
    if (nextRead_ <= app_.time().frameCount || frame < nextRead_) { // the last one is past, or this is nearer
        nextRead_ = frame;
    }
}

void UiSystem::CatchUpDeclutter() {
    if (declutterBehind_) Declutter(declutterOwed_);
}

void UiSystem::Declutter(float dt) {
    declutterOwed_ = 0.0f;
    declutterBehind_ = false;
    declutterOrder_.clear();
    for (Canvas* c : canvases_) {
        if (!c->declutter || c->mode != CanvasMode::WORLD || c->asleep() || !c->isActiveAndEnabled() ||
            !IsRootCanvas(*c))
            continue;
        glm::vec3 screen(0.0f);
        if (!Project(c->transform().position(), screen)) screen.z = 0.0f;
        declutterOrder_.push_back({c, c->declutterPriority, screen.z});
    }
    if (declutterOrder_.empty()) return;
    // Insertion sort, stable and allocation-free: higher priority first, then nearer first.
    auto before = [](const Placement& a, const Placement& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.depth < b.depth;
    };
    for (size_t i = 1; i < declutterOrder_.size(); ++i) {
        for (size_t j = i; j > 0 && before(declutterOrder_[j], declutterOrder_[j - 1]); --j)
            std::swap(declutterOrder_[j - 1], declutterOrder_[j]);
    }
    // Every screen text and every world label that does not give way is placed first; their order
    // does not matter, so the canvases are walked as they stand. Only a label that shows on the screen
    // large enough to read is measured against them, so they are placed when the first one is: in a
    // frame with none (the labels far off or off the screen) the overlay is not walked at all.
    placed_.clear();
    bool overlayPlaced = false;
    auto placeOverlay = [this] {
        for (Canvas* c : canvases_) {
            const bool world = c->mode == CanvasMode::WORLD;
            if ((world && c->declutter) || !c->isActiveAndEnabled() || !IsRootCanvas(*c)) continue;
            UiFrame root;
            if (!RootFrame(*c, root)) continue;
            auto place = [this, world](GameObject& object, const UiFrame& frame) {
                Text* text = object.GetComponent<Text>();
                if (!text || !text->enabled()) return;
                ShownText shown{text, {}, {}, world};
                if (text->InkBounds(frame, shown.min, shown.max)) placed_.push_back(shown);
            };
            WalkNode(c->transform(), root, place);
        }
    };
    const glm::vec2 screenSize = ScreenSize();
    const float step = declutterFade > 0.0f ? std::max(dt, 0.0f) / declutterFade : 1.0f;
    for (const Placement& p : declutterOrder_) {
        Canvas& c = *p.canvas;
        // Measured as if fully shown, so a faded label finds its room again.
        const float alpha = c.declutterAlpha_;
        c.declutterAlpha_ = 1.0f;
        canvasTexts_.clear();
        UiFrame root;
        bool room = true;
        if (RootFrame(c, root)) {
            auto collect = [this](GameObject& object, const UiFrame& frame) {
                Text* text = object.GetComponent<Text>();
                if (!text || !text->enabled()) return;
                ShownText shown{text, {}, {}, true};
                if (text->InkBounds(frame, shown.min, shown.max)) canvasTexts_.push_back(shown);
            };
            WalkNode(c.transform(), root, collect);
        }
        bool onScreen = false, readable = true;
        for (const ShownText& t : canvasTexts_) {
            if (t.max.x <= 0.0f || t.max.y <= 0.0f || t.min.x >= screenSize.x || t.min.y >= screenSize.y)
                continue;
            onScreen = true;
            // Too small to read, or so close to the camera that it would fill the screen.
            const float height = t.max.y - t.min.y;
            if (height < c.minReadableHeight || height > screenSize.y * 0.35f) readable = false;
            if (!readable) break; // hidden whatever its room
            if (!overlayPlaced) {
                overlayPlaced = true;
                placeOverlay();
            }
            for (const ShownText& other : placed_) {
                const glm::vec2 lo = glm::max(t.min, other.min), hi = glm::min(t.max, other.max);
                if (lo.x < hi.x && lo.y < hi.y) room = false;
            }
        }
        room = room && readable;
        if (room && onScreen) placed_.insert(placed_.end(), canvasTexts_.begin(), canvasTexts_.end());
        // An unreadable label goes at once; one that only lacks room fades, so labels trade places
        // smoothly as the camera moves.
        c.declutterAlpha_ = readable ? std::clamp(alpha + (room ? step : -step), 0.0f, 1.0f) : 0.0f;
    }
}

void UiSystem::CollectShownTexts(std::vector<ShownText>& out) {
    CatchUpDeclutter();
    out.clear();
    const glm::vec2 screen = ScreenSize();
    Walk(true, [&out, screen](GameObject& object, const UiFrame& frame) {
        Text* text = object.GetComponent<Text>();
        if (!text || !text->enabled()) return;
        ShownText shown{text, {}, {}, false};
        if (!text->InkBounds(frame, shown.min, shown.max)) return;
        // Off the screen is not shown.
        if (shown.max.x <= 0.0f || shown.max.y <= 0.0f || shown.min.x >= screen.x || shown.min.y >= screen.y)
            return;
        const Canvas* canvas = object.GetComponentInParent<Canvas>();
        shown.world = canvas && canvas->mode == CanvasMode::WORLD;
        out.push_back(shown);
    });
}

const uint8_t* UiSystem::Texture::pixels() const {
    if (font) return font->rgba().data();
    if (painting.valid() || paint) {
        // Taking the result leaves the future invalid and `paint` is cleared below, so a picture
        // is painted once and later calls return the kept bytes. Waits if the painter is still
        // running.
        owned = painting.valid() ? painting.get() : paint();
        paint = nullptr;
        if (owned.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
            Warning("a UI picture of " + std::to_string(width) + "x" + std::to_string(height) +
                    " pixels was painted with " + std::to_string(owned.size()) +
                    " bytes; the image draws as a plain colour");
            owned.clear();
        }
    }
    return owned.empty() ? nullptr : owned.data();
}

uint32_t UiSystem::Upload(const Texture& t) const {
    // Checked before the pixels are touched, so without a store no painter runs.
    if (!store_) return 0;
    const uint8_t* rgba = t.pixels();
    return rgba ? store_->CreateTexture(t.width, t.height, rgba) : 0;
}

uint32_t UiSystem::AddTexture(Texture texture) {
#ifndef __EMSCRIPTEN__ // a page without threads paints each picture when it is handed over
    if (store_ && texture.paint) {
        // Handed over when a draw list first names it; until then the painter runs beside the game.
        texture.painting = std::async(std::launch::async, std::move(texture.paint));
        texture.paint = nullptr;
        texture.handle = 0;
        textures_.push_back(std::move(texture));
        return static_cast<uint32_t>(textures_.size());
    }
#endif
    // Without a store this yields handle 0 and leaves the painter unrun until SetTextureStore.
    texture.handle = Upload(texture);
    textures_.push_back(std::move(texture));
    return static_cast<uint32_t>(textures_.size());
}

uint32_t UiSystem::CreateTexture(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        Warning("UiSystem::CreateTexture needs a positive size and pixels (got " + std::to_string(width) +
                "x" + std::to_string(height) + "); the image draws as a plain colour");
        return 0;
    }
    Texture t{width, height, {}, nullptr, 0, nullptr, {}};
    // The pixels are copied, so the caller may free its buffer on return.
    t.owned.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    return AddTexture(std::move(t));
}

uint32_t UiSystem::CreateTexture(int width, int height, std::function<std::vector<uint8_t>()> paint) {
    if (width <= 0 || height <= 0 || !paint) {
        Warning("UiSystem::CreateTexture needs a positive size and a painter (got " + std::to_string(width) +
                "x" + std::to_string(height) + "); the image draws as a plain colour");
        return 0;
    }
    // The painter may run later or on another thread, so whatever it captures must stay valid and
    // be usable from there.
    return AddTexture(Texture{width, height, {}, nullptr, 0, std::move(paint), {}});
}

uint32_t UiSystem::FontTexture(const FontAtlas& atlas) {
    for (const auto& [a, id] : fontTextures_) {
        if (a == &atlas) return id;
    }
    uint32_t id = 0;
    if (atlas.valid()) id = AddTexture(Texture{atlas.width(), atlas.height(), {}, &atlas, 0, nullptr, {}});
    // An atlas that is not valid is remembered with id 0 too, so later calls do not try it again.
    fontTextures_.emplace_back(&atlas, id);
    return id;
}

void UiSystem::SetTextureStore(UiTextureStore* store) {
    store_ = store;
    // Handles belong to one store, so each is made afresh from the kept pixels; a null store
    // resets them to 0. Pictures not painted yet are painted now, on this thread.
    for (Texture& t : textures_)
        t.handle = Upload(t);
}

glm::ivec2 UiSystem::TextureSize(uint32_t texture) const {
    if (texture == 0 || texture > textures_.size()) return {0, 0};
    const Texture& t = textures_[texture - 1];
    return {t.width, t.height};
}

uint32_t UiSystem::StoreHandle(uint32_t texture) const {
    if (texture == 0 || texture > textures_.size()) return 0;
    const Texture& t = textures_[texture - 1];
    // The future is valid only until its pixels are taken, so this uploads once, at first use, and
    // may wait for the painter.
    if (t.painting.valid() && store_) t.handle = Upload(t);
    return t.handle;
}

// --- pointer ---------------------------------------------------------------------------------------

GameObject* UiSystem::Raycast(const glm::vec2& screenPos) {
    GameObject* hit = nullptr;
    Walk(false, [&](GameObject& object, const UiFrame& frame) {
        // Each widget is tested against its own rectangle alone, so a child that sticks out of its
        // parent can still be hit there.
        if (!frame.raycastable || !frame.Contains(screenPos)) return;
        for (const auto& c : object.components()) {
            auto* g = ComponentCast<UiGraphic>(c.get());
            if (g && g->enabled() && g->raycastTarget) {
                hit = &object; // later widgets draw on top, so the last one wins
                return;
            }
        }
    });
    return hit;
}

bool UiSystem::IsPointerOverUi(const glm::vec2& screenPos) {
    return Raycast(screenPos) != nullptr;
}

bool UiSystem::IsPointerOverUi() {
    return IsPointerOverUi(app_.input().mousePosition());
}

Button* UiSystem::ButtonAt(const glm::vec2& screenPos) {
    return ButtonOf(Raycast(screenPos));
}

Button* UiSystem::ButtonOf(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if (Button* b = t->gameObject().GetComponent<Button>(); b && b->enabled()) return b;
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void UiSystem::HandlePointer() {
    Input& in = app_.input();
    if (in.GetMouseButtonDown()) {
        SetFocus(nullptr);
        if (Button* old = pressed_.Get()) old->pressed_ = false;
        // Where the press landed, not where the pointer is now: a quick tap may be up and gone by the
        // frame that sees it.
        GameObject* hit = Raycast(in.pressPosition());
        Button* b = ButtonOf(hit);
        pressed_ = b;
        if (b && b->interactable()) b->pressed_ = true;
        // The widget's alone: a click in the same frame may hide the widget (Next, Retry) before the
        // game reads the pointer, and the game must not take the press as a tap on the track then.
        if (hit) in.UseMouseButtonDown();
    }
    if (in.GetMouseButtonUp()) {
        Button* b = pressed_.Get();
        pressed_.Reset();
        if (!b) return;
        const bool wasPressed = b->pressed_;
        b->pressed_ = false;
        if (wasPressed && ButtonAt(in.mousePosition()) == b) b->Click();
    }
}

// --- keyboard focus --------------------------------------------------------------------------------

Button* UiSystem::focused() {
    Button* b = focused_.Get();
    // Checked on each request, so a button that was disabled or hidden since it got the focus
    // loses it here.
    if (b && !(b->isActiveAndEnabled() && b->interactable())) {
        SetFocus(nullptr);
        return nullptr;
    }
    return b;
}

void UiSystem::SetFocus(Button* button) {
    // The old flag is cleared before the new one is set, so focusing the same button again leaves
    // it focused.
    if (Button* old = focused_.Get()) old->focused_ = false;
    focused_ = button;
    if (button) button->focused_ = true;
}

void UiSystem::CollectFocusable() {
    focusable_.clear();
    const Canvas* top = nullptr;
    Walk(false, [&](GameObject& object, const UiFrame& frame) {
        Button* b = object.GetComponent<Button>();
        if (!b || !b->enabled() || !b->interactable()) return;
        const Canvas* root = nullptr;
        for (Transform* t = &object.transform(); t; t = t->parent()) {
            // The climb does not stop at the first match, so the highest root canvas is the one
            // kept.
            if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && IsRootCanvas(*c)) root = c;
        }
        // Canvases are walked bottom to top: buttons of a later canvas cover the earlier ones.
        if (root != top) {
            // Reached only from an object with a usable button, so a canvas on top without one
            // leaves the earlier list in place.
            focusable_.clear();
            top = root;
        }
        focusable_.push_back({b, frame.ToScreen(frame.size * 0.5f)});
    });
    // Reading order: top to bottom (y grows upwards), then left to right.
    std::stable_sort(focusable_.begin(), focusable_.end(), [](const Focusable& a, const Focusable& b) {
        if (std::fabs(a.centre.y - b.centre.y) > 1.0f) return a.centre.y > b.centre.y;
        return a.centre.x < b.centre.x;
    });
}

void UiSystem::HandleKeys() {
    Input& in = app_.input();
    const bool next = in.GetButtonDown(InputButton::DOWN);
    const bool previous = in.GetButtonDown(InputButton::UP);
    // UP and DOWN in the same step cancel out.
    if (next != previous) {
        CollectFocusable();
        if (!focusable_.empty()) {
            Button* current = focused();
            // The list size stands for "not in the list": no focus yet, or a focus on another
            // canvas. DOWN then takes the first button and UP the last.
            size_t at = focusable_.size();
            for (size_t i = 0; i < focusable_.size(); ++i) {
                if (focusable_[i].button == current) at = i;
            }
            const size_t n = focusable_.size();
            size_t to = 0;
            if (at == n)
                to = next ? 0 : n - 1;
            else
                to = next ? (at + 1) % n : (at + n - 1) % n;
            SetFocus(focusable_[to].button);
        }
    }
    if (in.GetButtonDown(InputButton::SUBMIT)) {
        if (Button* b = focused()) {
            // Used up before Click, so code run by the handler no longer finds the key press.
            in.UseButtonDown(InputButton::SUBMIT);
            b->Click();
        }
    }
}

} // namespace engine
