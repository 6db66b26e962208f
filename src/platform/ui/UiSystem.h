#pragma once
// The widget facility: every frame it lays out the active canvases, turns their widgets into one
// UiDrawList for the renderer, and routes pointer presses to buttons.
//
// - Drawing: drawList() is built on its first call in a frame (the renderer asks for it in the
//   RENDER phase, after the 3D scene; with a window this facility's own RENDER hook asks too, so the
//   list is current even without a renderer; headless, only an explicit call builds it). Buffers are
//   kept across frames: a warm frame allocates nothing.
// - Textures: CreateTexture hands out ids for Image::texture. Pixels are kept on the CPU and given to
//   the renderer's UiTextureStore when it is set (at once, or later for textures made earlier); with
//   no store (headless) the draw list names texture 0. A picture made by a painter while a store is
//   set is painted on a thread of its own and handed over when a draw list first names it (waiting
//   for the painter then), so the HUD's pictures are painted side by side while the scene starts.
// - Pointer: in the INPUT phase, a press starts on the topmost raycast target under the pointer and
//   a release over the same button clicks it. A press that lands on any raycast target is used up
//   (Input::UseMouseButtonDown), so the game never also takes it, even when it comes up in the
//   same frame and its click hides the widget. IsPointerOverUi answers whether a screen point is over
//   any raycast target of an active widget; the game asks it before treating a press as a swipe.
//   Only screen canvases take the pointer: world canvases are labels over the track, and a swipe
//   across a gate's label is still a swipe.
// - Keys: UP and DOWN (arrows, Tab, the d-pad) move a focus through the interactable buttons of the
//   topmost screen canvas that has any, top to bottom and left to right; SUBMIT clicks the focused
//   button and is then used up, so the game does not also take it as a tap. A pointer press drops the
//   focus; so does the button going away.
// - World canvases are projected through a world-to-screen function; by default the main Camera's.
//
// Building a panel in code:
//   GameObject* hud = world.CreateObject("Hud");
//   hud->AddComponent<Canvas>();                                   // 540x960 reference, EXPAND
//   GameObject* level = world.CreateObject("LevelText", &hud->transform());
//   level->AddComponent<UiRect>().Pin({0.5f, 1.0f}, {300, 80}, {0, -40}); // top centre
//   level->AddComponent<Text>("Lvl 3", 48).SetBold(true);
//   GameObject* play = world.CreateObject("Play", &hud->transform());
//   play->AddComponent<UiRect>().Pin({0.5f, 0.0f}, {260, 90}, {0, 120});
//   play->AddComponent<Image>().color = {0.2f, 0.8f, 0.3f, 1};
//   play->AddComponent<Button>().onClick.Attach<&Menu::PlayClick>(this);
#include "platform/App.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiTextureStore.h"
#include "platform/ui/UiFrame.h"

#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace engine {

class Button;
class Canvas;
class Text;
class FontAtlas;
class UiDrawWriter;

class UiSystem : public Service {
public:
    explicit UiSystem(App& app);
    ~UiSystem() override;

    /// The running App's widget facility.
    static UiSystem& Get();

    // --- drawing ---------------------------------------------------------------------------------
    /// This frame's triangles, built on the first call of the frame.
    const UiDrawList& drawList();
    /// Rebuilds the list now from the widgets as they are.
    void BuildDrawList();
    /// Finds the UI's fonts and measures their glyphs (the desktop's font configuration is read for
    /// that, some milliseconds) on a thread of its own now, and with `picture` rasterises the shared
    /// atlas too, so that the first frame with text finds it done. A window asks for the picture as
    /// it opens; a headless run lays text out but never draws it, so it asks for the measures only.
    void PrepareFontsInBackground(bool picture = true);
    /// Where textures go; nullptr for none. Textures made before are handed over at once.
    /// The store must outlive this facility or be unset first.
    void SetTextureStore(UiTextureStore* store);
    /// A picture for Image::texture: RGBA8, rows from the top. Returns an id > 0, or 0 (with a
    /// warning) for a bad size or missing pixels.
    uint32_t CreateTexture(int width, int height, const uint8_t* rgba);
    /// The same for a picture that `paint` draws (width x height RGBA8, rows from the top) when a
    /// texture store first needs it: a headless run, with no store, never pays for drawing it.
    /// `paint` must give exactly width x height x 4 bytes; otherwise the image draws as a plain colour.
    uint32_t CreateTexture(int width, int height, std::function<std::vector<uint8_t>()> paint);
    /// Size in pixels of a texture made by CreateTexture; (0, 0) for 0 or an unknown id.
    glm::ivec2 TextureSize(uint32_t texture) const;

    // --- pointer ---------------------------------------------------------------------------------
    /// Whether a screen point (pixels, origin bottom left) is over a raycast target of an active widget.
    bool IsPointerOverUi(const glm::vec2& screenPos);
    /// The same for the pointer's current position.
    bool IsPointerOverUi();
    /// The object of the topmost raycast target under a screen point, or nullptr.
    GameObject* Raycast(const glm::vec2& screenPos);

    // --- keyboard focus --------------------------------------------------------------------------
    /// The button that SUBMIT presses, or nullptr. Game code may set it when it opens a panel.
    Button* focused();
    void SetFocus(Button* button);

    // --- layout queries --------------------------------------------------------------------------
    /// Where a widget's rectangle is on the screen now; false when it is not under an active canvas
    /// (or its world canvas is behind the camera).
    bool ComputeFrame(const GameObject& widget, UiFrame& out);
    /// The centre of a widget's rectangle in screen pixels (where a flying coin should land);
    /// (0, 0) when ComputeFrame fails.
    glm::vec2 ScreenCenter(const GameObject& widget);

    /// A text as it shows on the screen now.
    struct ShownText {
        Text* text;
        /// Screen pixels (origin bottom left) covered by its glyphs.
        glm::vec2 min, max;
        /// On a world canvas (a label over the track) rather than the screen overlay.
        bool world;
    };
    /// Every text of the active canvases that would be drawn now, in drawing order (world labels,
    /// farthest first, then the overlay), with where its glyphs land. Works headless too: layout
    /// and projection do not need a window. `out` is cleared first.
    void CollectShownTexts(std::vector<ShownText>& out);

    /// Places the world canvases that give way (Canvas::declutter) for the current camera and fades
    /// each towards shown or hidden over `dt` real seconds. Runs every frame after the late update,
    /// headless too; call it again after moving the camera by hand to see the result at once.
    void Declutter(float dt);
    /// Seconds a giving-way label takes to fade fully in or out.
    static constexpr float declutterFade = 0.1f;
    /// For a run that draws no frame: labels give way only in the frames from `declutterLead` before
    /// a read announced with ExpectReadAt, and otherwise keep the time they owe; the draw list,
    /// CollectShownTexts and ComputeFrame on a giving-way canvas first catch up with one step of all
    /// of it. A fade lasts `declutterFade` (6 frames at 60 a second), far shorter than the lead:
    /// a label that keeps or lacks its room for that long in the lead is then where giving way every
    /// frame would have put it, and one that is unreadable once is hidden either way, so a read finds
    /// what a run giving way every frame finds. Off (every frame) unless asked for.
    void SetDeclutterOnDemand(bool onDemand);
    /// The frame count (App::Time::frameCount after that frame) at which something will read what
    /// shows, such as the next line of a state trail; 0 for every frame from now on. With on-demand
    /// giving way, labels give way every frame from `declutterLead` frames before it. Of several
    /// announced, the nearest still to come counts.
    void ExpectReadAt(uint64_t frame);
    /// Brings the labels' giving way up to now when on-demand frames have skipped it.
    void CatchUpDeclutter();
    static constexpr uint64_t declutterLead = 60;

    // --- world canvases --------------------------------------------------------------------------
    /// World point to screen pixels with z the distance in front of the camera; false when there is
    /// no camera. An empty function restores the default (the main Camera).
    using WorldToScreenFn = std::function<bool(const glm::vec3& world, glm::vec3& screen)>;
    void SetWorldToScreen(WorldToScreenFn fn);

    // --- for the widgets -------------------------------------------------------------------------
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    /// The renderer's handle of a texture id (0 while there is no store).
    uint32_t StoreHandle(uint32_t texture) const;
    /// The texture id of a font atlas, made on first use.
    uint32_t FontTexture(const FontAtlas& atlas);

private:
    struct Texture {
        int width, height;
        mutable std::vector<uint8_t> owned;
        const FontAtlas* font; // the pixels are the atlas's, asked for only when a store needs them
        mutable uint32_t handle;
        // Draws `owned` when the pixels are first asked for; empty once done.
        mutable std::function<std::vector<uint8_t>()> paint;
        // The painter at work on its own thread; its pixels go to the store on first use.
        mutable std::future<std::vector<uint8_t>> painting;
        const uint8_t* pixels() const;
    };
    template <class Visit> void Walk(bool includeWorld, Visit&& visit);
    template <class Visit> void WalkNode(Transform& node, const UiFrame& parent, Visit& visit);
    bool RootFrame(Canvas& canvas, UiFrame& out);
    bool Project(const glm::vec3& world, glm::vec3& screen) const;
    static void ChildFrame(const Transform& node, const UiFrame& parent, UiFrame& out);
    static void ApplyGroups(const GameObject& object, UiFrame& frame);
    bool IsRootCanvas(const Canvas& canvas) const;
    Button* ButtonAt(const glm::vec2& screenPos);
    /// The enabled button on a raycast hit or above it within its canvas, or nullptr.
    static Button* ButtonOf(GameObject* hit);
    void HandlePointer();
    void HandleKeys();
    void CollectFocusable();
    glm::vec2 ScreenSize() const;
    uint32_t AddTexture(Texture texture);
    uint32_t Upload(const Texture& texture) const;

    App& app_;
    UiDrawList list_;
    uint64_t builtFrame_ = ~uint64_t(0);
    std::vector<Canvas*> canvases_;
    struct OrderedCanvas {
        Canvas* canvas;
        int tier;  // 0 world, 1 screen
        float key; // world: minus the distance from the camera; screen: sorting order
    };
    std::vector<OrderedCanvas> order_;
    struct Placement {
        Canvas* canvas;
        int priority;
        float depth;
    };
    std::vector<Placement> declutterOrder_;
    bool declutterOnDemand_ = false;
    bool declutterBehind_ = false;     // frames have passed without giving way
    float declutterOwed_ = 0.0f;       // their real seconds
    uint64_t nextRead_ = ~uint64_t(0); // the next read announced; 0 for every frame from now on
    std::vector<ShownText> placed_;
    std::vector<ShownText> canvasTexts_;
    std::vector<Texture> textures_;
    std::vector<std::pair<const FontAtlas*, uint32_t>> fontTextures_;
    UiTextureStore* store_ = nullptr;
    std::thread fontThread_;
    WorldToScreenFn worldToScreen_;
    Ref<Button> pressed_;
    Ref<Button> focused_;
    struct Focusable {
        Button* button;
        glm::vec2 centre;
    };
    std::vector<Focusable> focusable_;
};

} // namespace engine
