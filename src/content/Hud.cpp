// Index:
//   the look                 colours, textures and fonts of every panel (MakeLook)
//   parts                    nodes pinned or stretched, drop shadows, raised buttons, modal dims
//   panels, top to bottom    the top bar, tap to play, the start panel, the merge table, the
//                            floating money, level complete, retry, the reward burst, settings
//   BuildHud                 the canvas with the game's UI components, wired to the panels above
#include "content/Hud.h"

#include "content/HudPictures.h"
#include "platform/App.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPictures.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "ui/ButtonFeel.h"
#include "ui/DiamontUI.h"
#include "ui/GamePanelManager.h"
#include "ui/LevelComplate.h"
#include "ui/LevelEndUpgradeButton.h"
#include "ui/LevelRestart.h"
#include "ui/LevelStartSoliderLevel.h"
#include "ui/LevelStartStackButton.h"
#include "ui/LevelStartUpgradePanel.h"
#include "ui/LevelUI.h"
#include "ui/MoneyGameUI.h"
#include "ui/MoneyUI.h"
#include "ui/MoneyUIManager.h"
#include "ui/PanelPop.h"
#include "ui/PulseScale.h"
#include "ui/RewardBurst.h"
#include "ui/SettingsPanel.h"
#include "ui/ShowPowerUI.h"
#include "ui/SwingX.h"

#include <string>

using engine::GameObject;
using engine::Transform;
using engine::World;

namespace {

using glm::vec2;
using glm::vec4;

// Labels are laid out three to a row, so six fill two rows; a higher count adds rows further down
// with no other change.
constexpr int kFloatingLabels = 6;
const vec4 kInk{0.12f, 0.1f, 0.24f, 1.0f}; // outlines and dark text
const vec4 kGreen{0.3f, 0.78f, 0.32f, 1.0f};
const vec4 kOrange{1.0f, 0.6f, 0.16f, 1.0f};
const vec4 kBlue{0.26f, 0.56f, 0.98f, 1.0f};
const vec4 kCard{0.98f, 0.96f, 1.0f, 1.0f};
// Translucent on purpose: the game shows through the counters, the merge table and the settings
// button that use it.
const vec4 kBarBack{0.1f, 0.1f, 0.2f, 0.55f};

/// Textures of the overlay, made once per scene build.
struct Look {
    // These are texture ids, not pixels, so many images can share one id and differ only in tint
    // and size.
    uint32_t round, pill, circle, coin, gem, gear, hand, speaker, vibration, music, soldier, plus, shadow;
};

// Painted only when a renderer first asks for the picture: a headless run never draws them.
uint32_t Texture(engine::UiSystem& ui, int size, std::vector<uint8_t> (*paint)(int)) {
    // Both values are captured by copy because the painter may run long after this function has
    // returned. A capture by reference would then read dead locals.
    return ui.CreateTexture(size, size, [paint, size] { return paint(size); });
}

// RoundedRect needs a radius besides the size, which the function pointer taken by Texture has no
// room for, hence a lambda of its own.
uint32_t RoundedTexture(engine::UiSystem& ui, int size, float radius) {
    return ui.CreateTexture(size, size,
                            [size, radius] { return engine::UiPictures::RoundedRect(size, size, radius); });
}

// Fetches UiSystem from App, so that service has to exist before the HUD is built. BuildHud calls
// this once and passes the result to each panel builder; a second call would create a second set
// of textures.
Look MakeLook() {
    engine::UiSystem& ui = engine::App::Get().Service<engine::UiSystem>();
    Look l{};
    // With a side of 96, a radius of 36 leaves 24 straight pixels in the middle of each edge. The
    // 48 used for the pill is half the side, so no straight part remains and its ends are fully
    // round.
    l.round = RoundedTexture(ui, 96, 36.0f);
    l.pill = RoundedTexture(ui, 96, 48.0f);
    l.circle = Texture(ui, 128, engine::UiPictures::Circle);
    l.coin = Texture(ui, 96, HudPictures::Coin);
    l.gem = Texture(ui, 96, HudPictures::Gem);
    l.gear = Texture(ui, 96, HudPictures::Gear);
    l.hand = Texture(ui, 128, HudPictures::Hand);
    l.speaker = Texture(ui, 96, HudPictures::Speaker);
    l.vibration = Texture(ui, 96, HudPictures::Vibration);
    l.music = Texture(ui, 96, HudPictures::MusicNote);
    l.soldier = Texture(ui, 128, HudPictures::Solider);
    l.plus = Texture(ui, 96, HudPictures::Plus);
    l.shadow = Texture(ui, 64, HudPictures::SoftShadow);
    return l;
}

// Every widget below the HUD root is created here, which is why each one has a UiRect. The
// optional `rect` hands that component back, so Pinned and Stretched can place it without a
// lookup.
GameObject* Node(World& w, Transform& parent, const std::string& name, engine::UiRect** rect = nullptr) {
    GameObject* o = w.CreateObject(name, &parent);
    engine::UiRect& r = o->AddComponent<engine::UiRect>();
    if (rect) *rect = &r;
    return o;
}

// Fixed size, placed from a point of the parent. `anchor` is a fraction of the parent's box, with
// (0, 0) at the bottom left and (1, 1) at the top right. Offsets have y up, so items hung from the
// top edge use a negative y.
GameObject* Pinned(World& w, Transform& parent, const std::string& name, vec2 anchor, vec2 size,
                   vec2 offset) {
    engine::UiRect* r = nullptr;
    GameObject* o = Node(w, parent, name, &r);
    r->Pin(anchor, size, offset);
    return o;
}

// Follows the parent's size. Positive insets move the edges inwards: `insetMin` counts from the
// left and bottom, `insetMax` from the right and top. In a 140 by 54 pill, insets of {52, 4} and
// {16, 4} leave a box of 72 by 46.
GameObject* Stretched(World& w, Transform& parent, const std::string& name, vec2 insetMin = {0, 0},
                      vec2 insetMax = {0, 0}) {
    engine::UiRect* r = nullptr;
    GameObject* o = Node(w, parent, name, &r);
    r->Stretch({0, 0}, {1, 1}, insetMin, insetMax);
    return o;
}

/// A rounded shape filling its object; `radiusScale` shrinks the corners of the 36-pixel picture.
engine::Image& Shape(GameObject* o, uint32_t texture, const vec4& color, float radiusScale = 0.5f,
                     bool takesPointer = true) {
    auto& img = o->AddComponent<engine::Image>();
    img.texture = texture;
    img.color = color;
    // Texture 0 is used for a plain filled rectangle, which has no corners to keep, so its border
    // is 0. Any other texture gets a 36-pixel border, which suits the rounded pictures; a picture
    // that must be drawn whole has to reset it, as the switch knobs do.
    img.sliceBorder = vec4(texture ? 36.0f : 0.0f);
    img.sliceScale = radiusScale;
    // Decoration passes false so that it does not catch a press meant for the control it lies on.
    img.raycastTarget = takesPointer;
    return img;
}

// Unlike Shape, this sets no slice border, and it never takes the pointer. The tint multiplies
// nothing away when left white, so coloured pictures such as the coin keep their own colours.
engine::Image& Icon(World& w, Transform& parent, const std::string& name, uint32_t texture, vec2 anchor,
                    vec2 size, vec2 offset, const vec4& color = vec4(1.0f)) {
    auto& img = Pinned(w, parent, name, anchor, size, offset)->AddComponent<engine::Image>();
    img.texture = texture;
    img.color = color;
    img.raycastTarget = false;
    return img;
}

// Shrinking is on and wrapping is off, so a text that outgrows its box gets smaller instead of
// breaking into a second line. That matters for counters whose numbers grow. Callers with dark
// text on a pale card pass an outline of 0, since the outline is the same dark ink.
engine::Text& Label(GameObject* o, const std::string& text, float size, const vec4& color = vec4(1.0f),
                    float outline = 3.0f, engine::TextAlign align = engine::TextAlign::MIDDLE_CENTER) {
    auto& t = o->AddComponent<engine::Text>(text, size);
    t.SetBold(true);
    t.SetAutoShrink(true);
    t.SetWrap(false);
    t.SetAlignment(align);
    t.color = color;
    t.outlineWidth = outline;
    t.outlineColor = kInk;
    t.raycastTarget = false;
    return t;
}

/// A drop shadow under a widget: a darker copy of its shape, a few pixels lower.
void DropShadow(World& w, Transform& parent, uint32_t texture, vec2 anchor, vec2 size, vec2 offset,
                float radiusScale = 0.5f) {
    // A 300 by 84 button at offset (0, 26) gets a shadow of 304 by 86 at (0, 19). The shadow is a
    // sibling of the widget, so callers create it first to have the widget drawn over it.
    Shape(Pinned(w, parent, "Shadow", anchor, size + vec2(4.0f, 2.0f), offset + vec2(0.0f, -7.0f)), texture,
          {0.05f, 0.04f, 0.15f, 0.35f}, radiusScale, false);
}

// Plain pointers into the object just built; the struct owns nothing. `button` sits on `face`, so
// the two live and die together.
struct BuiltButton {
    GameObject* face;
    engine::Button* button;
};

/// A raised button: shadow, coloured face with a top shine, and a caption. Returns the face, where
/// the Button (and any game component that drives it) lives.
BuiltButton RaisedButton(World& w, Transform& parent, const std::string& name, vec2 anchor, vec2 size,
                         vec2 offset, const vec4& color, const std::string& caption, float captionSize,
                         uint32_t texture) {
    // Siblings created later are drawn on top, so the shadow has to come before the face.
    DropShadow(w, parent, texture, anchor, size, offset);
    GameObject* face = Pinned(w, parent, name, anchor, size, offset);
    Shape(face, texture, color);
    // The bottom inset of 55 percent keeps the shine in the upper part. On a button 84 high it
    // starts 46.2 from the bottom and stops 6 below the top, a strip of 31.8.
    Shape(Stretched(w, face->transform(), "Shine", {10, size.y * 0.55f}, {10, 6}), texture,
          {1.0f, 1.0f, 1.0f, 0.22f}, 0.35f, false);
    // Buttons that carry an icon or a whole card pass an empty caption and add their own children
    // to the face afterwards; their caption size is then ignored.
    if (!caption.empty())
        Label(Stretched(w, face->transform(), "Caption", {8, 4}, {8, 4}), caption, captionSize);
    auto& button = face->AddComponent<engine::Button>();
    button.pressedColor = {0.85f, 0.85f, 0.85f, 1.0f};
    auto& feel = face->AddComponent<ButtonFeel>();
    // The click sound is held by pointer because a face can carry more than one AudioSource: the
    // start upgrade buttons add a second one for their hit sound.
    feel.clickSound = &face->AddComponent<engine::AudioSource>(engine::AudioClips::Get("click"));
    return {face, &button};
}

/// A full-screen dim behind a modal panel; it takes presses, so nothing behind it reacts.
GameObject* ModalRoot(World& w, Transform& parent, const std::string& name) {
    // The dim works through Shape's defaults: texture 0 makes it a plain rectangle, and
    // `takesPointer` stays true, which is what blocks the widgets behind. Passing false here would
    // let presses through to the game's other buttons.
    GameObject* root = Stretched(w, parent, name);
    Shape(root, 0, {0.04f, 0.03f, 0.12f, 0.6f});
    return root;
}

/// A white card with a coloured ribbon title; pops in each time it shows.
GameObject* Card(World& w, const Look& l, Transform& parent, vec2 size, vec2 offset, const std::string& title,
                 const vec4& ribbon) {
    // The shadow is a sibling of the card, while ribbon and contents are children. PanelPop sits
    // on the card, so it acts on the card with its contents and not on the shadow.
    DropShadow(w, parent, l.round, {0.5f, 0.5f}, size, offset);
    GameObject* card = Pinned(w, parent, "Card", {0.5f, 0.5f}, size, offset);
    Shape(card, l.round, kCard, 0.7f);
    card->AddComponent<PanelPop>();
    // The ribbon is 30 wider than the card and is raised 40 past its top edge: a 470-wide card
    // gets a 500-wide ribbon. It still covers part of the card's top, so the first content row of
    // each card starts 58 or more below the edge.
    GameObject* band = Pinned(w, card->transform(), "Ribbon", {0.5f, 1.0f}, {size.x + 30.0f, 92.0f}, {0, 40});
    Shape(band, l.round, ribbon, 0.6f, false);
    Label(Stretched(w, band->transform(), "Title", {16, 8}, {16, 8}), title, 46.0f, vec4(1.0f), 4.0f);
    return card;
}

/// Money or diamonds at the top of the screen: a dark pill, the icon overlapping its left end.
engine::Text& CurrencyPill(World& w, Transform& parent, const std::string& name, uint32_t icon, vec2 anchor,
                           vec2 offset, const Look& l) {
    // The returned text must stay a direct child of the pill: BuildFloatingMoney and
    // BuildRewardBurst take its parent as the target their icons fly to. An extra object between
    // the two would move that target.
    GameObject* pill = Pinned(w, parent, name, anchor, {140, 54}, offset);
    Shape(pill, l.pill, kBarBack, 0.56f);
    Icon(w, pill->transform(), "Icon", icon, {0.0f, 0.5f}, {62, 62}, {-14, 0});
    // The wide left inset keeps the digits clear of the icon, and right alignment lets a longer
    // number grow towards it.
    return Label(Stretched(w, pill->transform(), "Value", {52, 4}, {16, 4}), "0", 32.0f, vec4(1.0f), 2.5f,
                 engine::TextAlign::MIDDLE_RIGHT);
}

// Fills in the text fields of the three counter components. It has to run before
// BuildFloatingMoney and BuildRewardBurst, which read `moneyText` to find the pills.
void BuildTopBar(World& w, const Look& l, Transform& hud, MoneyUI& money, DiamontUI& diamonds, LevelUI& level,
                 GamePanelManager& panels) {
    money.moneyText = &CurrencyPill(w, hud, "Money", l.coin, {0.0f, 1.0f}, {34, -22}, l);
    diamonds.moneyText = &CurrencyPill(w, hud, "Diamonds", l.gem, {1.0f, 1.0f}, {-18, -22}, l);

    GameObject* levelHolder = Pinned(w, hud, "LevelLabel", {0.5f, 1.0f}, {124, 54}, {0, -22});
    Shape(levelHolder, l.pill, {0.35f, 0.3f, 0.85f, 0.92f}, 0.6f);
    level.leveluiText =
        &Label(Stretched(w, levelHolder->transform(), "Text", {10, 2}, {10, 2}), "Lvl 1", 32.0f);

    // At y -92 the button clears the diamond pill, which hangs at -22 and is 54 high.
    BuiltButton gear = RaisedButton(w, hud, "SettingsButton", {1.0f, 1.0f}, {64, 64}, {-18, -92}, kBarBack,
                                    "", 0.0f, l.round);
    Icon(w, gear.face->transform(), "Gear", l.gear, {0.5f, 0.5f}, {44, 44}, {0, 0});
    // The handler is bound to the address of `panels`. That component sits on the HUD root, above
    // this button in the tree.
    gear.button->onClick.Attach<&GamePanelManager::OpenSettingsPanel>(&panels);
}

// Nothing in the prompt is a raycast target, so it never stands in the way of the tap it asks for.
// It is returned still active, unlike the panels that are hidden once built.
GameObject* BuildTapToPlay(World& w, const Look& l, Transform& hud) {
    GameObject* root = Pinned(w, hud, "TapToPlay", {0.5f, 0.5f}, {520, 260}, {0, -10});
    GameObject* words = Pinned(w, root->transform(), "Prompt", {0.5f, 1.0f}, {460, 90}, {0, 0});
    Label(words, "TAP TO PLAY", 64.0f, vec4(1.0f), 5.0f);
    words->AddComponent<PulseScale>();
    Label(Pinned(w, root->transform(), "Hint", {0.5f, 1.0f}, {460, 40}, {0, -86}), "Swipe to lead your army",
          26.0f, {1.0f, 0.95f, 0.7f, 1.0f}, 2.5f);
    // The hand swipes from side to side under the prompt, as the finger should.
    GameObject* track = Pinned(w, root->transform(), "SwipeTrack", {0.5f, 0.0f}, {260, 16}, {0, 40});
    Shape(track, l.pill, {1.0f, 1.0f, 1.0f, 0.35f}, 0.16f, false);
    // The start offset of -100 is half the swing distance of 200 set below, and the track is 260
    // wide; change the three together.
    GameObject* hand = Pinned(w, root->transform(), "Hand", {0.5f, 0.0f}, {96, 96}, {-100, -20});
    auto& img = hand->AddComponent<engine::Image>();
    img.texture = l.hand;
    img.raycastTarget = false;
    hand->AddComponent<SwingX>().distance = 200.0f;
    return root;
}

/// One start upgrade: title, icon, progress, and the price with a coin.
struct UpgradeCard {
    BuiltButton built;
    engine::Text* level = nullptr;
    engine::Text* price = nullptr;
    // Stays null when the card is built without a progress bar, so only the soldier level card may
    // rely on it.
    engine::Image* fill = nullptr;
};

// Builds the looks only; the caller adds the component that drives them and hands it these
// pointers. Both cards are 210 wide and stand at x -115 and 115, which leaves a gap of 20 between
// them.
UpgradeCard StartUpgradeCard(World& w, const Look& l, Transform& parent, const std::string& name, float x,
                             const std::string& title, uint32_t icon, const vec4& color, bool withFill) {
    UpgradeCard c;
    c.built = RaisedButton(w, parent, name, {0.5f, 0.0f}, {210, 236}, {x, 30}, color, "", 0.0f, l.round);
    Transform& face = c.built.face->transform();
    Label(Pinned(w, face, "Title", {0.5f, 1.0f}, {196, 40}, {0, -8}), title, 28.0f);
    Icon(w, face, "Icon", icon, {0.5f, 1.0f}, {84, 84}, {0, -46});
    if (withFill) {
        GameObject* bar = Pinned(w, face, "Bar", {0.5f, 0.0f}, {170, 26}, {0, 66});
        Shape(bar, l.pill, kBarBack, 0.27f, false);
        // No texture, so the fill is a plain rectangle that can be cut off at any width. It is
        // created before the level text, which therefore stays readable on top of it, and it
        // starts empty to match "0/10".
        engine::Image& fill = Shape(Stretched(w, bar->transform(), "Fill", {3, 3}, {3, 3}), 0,
                                    {1.0f, 0.85f, 0.2f, 1.0f}, 0.5f, false);
        fill.fillMethod = engine::ImageFill::HORIZONTAL;
        fill.SetFillAmount(0.0f);
        c.fill = &fill;
        c.level =
            &Label(Stretched(w, bar->transform(), "Level", {0, 0}, {0, 0}), "0/10", 20.0f, vec4(1.0f), 2.0f);
    } else {
        // Takes the same name, size and place as the bar in the other branch, so the two cards
        // line up. BuildStartPanel does not hand this text to the stack button, so the wording
        // here is what the player sees.
        c.level = &Label(Pinned(w, face, "Level", {0.5f, 0.0f}, {170, 26}, {0, 66}), "+1 SOLDIER", 22.0f,
                         vec4(1.0f), 2.0f);
    }
    GameObject* price = Pinned(w, face, "Price", {0.5f, 0.0f}, {170, 48}, {0, 12});
    Shape(price, l.pill, {0.1f, 0.1f, 0.2f, 0.45f}, 0.5f, false);
    Icon(w, price->transform(), "Coin", l.coin, {0.0f, 0.5f}, {40, 40}, {8, 0});
    c.price = &Label(Stretched(w, price->transform(), "Value", {50, 2}, {14, 2}), "100", 30.0f);
    return c;
}

// Puts the two upgrade components on the button faces, next to the Button that RaisedButton made,
// and connects them to the texts of their cards. `panel` itself lives on the HUD root, so it stays
// active while the root built here is hidden.
void BuildStartPanel(World& w, const Look& l, Transform& hud, LevelStartUpgradePanel& panel) {
    GameObject* root = Stretched(w, hud, "StartUpgradePanel");
    panel.panel = root;

    UpgradeCard tier = StartUpgradeCard(w, l, root->transform(), "StartTierButton", -115, "SOLDIER LEVEL",
                                        l.soldier, kOrange, true);
    auto& tierButton = tier.built.face->AddComponent<LevelStartSoliderLevel>();
    tierButton.sliderImage = tier.fill;
    tierButton.moneyValue = tier.price;
    tierButton.levelValueText = tier.level;
    // A second AudioSource on the face, separate from the click sound, so the two clips do not
    // share one source.
    tierButton.hitSound =
        &tier.built.face->AddComponent<engine::AudioSource>(engine::AudioClips::Get("levelUp"));

    UpgradeCard stack =
        StartUpgradeCard(w, l, root->transform(), "AddStackButton", 115, "ADD SOLDIER", l.plus, kBlue, false);
    auto& stackButton = stack.built.face->AddComponent<LevelStartStackButton>();
    stackButton.priceValeu = stack.price;
    stackButton.hitSound =
        &stack.built.face->AddComponent<engine::AudioSource>(engine::AudioClips::Get("mergePop"));

    // The panel reaches both buttons through this list; a new start upgrade has to be added here
    // as well as built.
    panel.baseButtons = {&tierButton, &stackButton};
    root->SetActive(false);
}

// Takes no presses, being only a read-out. ShowPowerUI and PanelPop both sit on the root, the
// object that is switched on and off, and the root is returned hidden for GamePanelManager to
// keep.
GameObject* BuildMergeTable(World& w, const Look& l, Transform& hud) {
    GameObject* root = Pinned(w, hud, "MergeScoreTable", {0.5f, 1.0f}, {300, 140}, {0, -100});
    Shape(root, l.round, kBarBack, 0.6f, false);
    root->AddComponent<PanelPop>();
    Label(Pinned(w, root->transform(), "Title", {0.5f, 1.0f}, {280, 40}, {0, -8}), "POWER", 30.0f,
          {1.0f, 0.85f, 0.3f, 1.0f});
    GameObject* number = Pinned(w, root->transform(), "Power", {0.5f, 0.0f}, {280, 84}, {0, 10});
    auto& power = root->AddComponent<ShowPowerUI>();
    power.powerText = &Label(number, "0", 68.0f, vec4(1.0f), 5.0f);
    root->SetActive(false);
    return root;
}

// Builds a fixed set of labels, all hidden, and registers them with the manager.
// `counter.moneyText` should be filled already, so BuildTopBar goes first.
void BuildFloatingMoney(World& w, const Look& l, Transform& hud, MoneyUIManager& manager, MoneyUI& counter) {
    GameObject* holder = Pinned(w, hud, "FloatingMoney", {0.5f, 0.5f}, {10, 10}, {0, 60});
    // Columns come from the remainder and rows from the quotient. Label 4 gives 4 % 3 - 1 = 0 and
    // 4 / 3 = 1, so it sits at (0, -40); label 5 sits at (70, -40).
    for (int i = 0; i < kFloatingLabels; ++i) {
        // Each label sits at its own slot in the holder, so a burst of payouts fans out.
        GameObject* slot =
            Pinned(w, holder->transform(), "Slot" + std::to_string(i), {0.5f, 0.5f}, {10, 10},
                   {static_cast<float>((i % 3) - 1) * 70.0f, static_cast<float>(i / 3) * -40.0f});
        // The label is a child of its slot at offset zero. It can be moved freely and its home is
        // still the slot's centre.
        GameObject* label =
            Pinned(w, slot->transform(), "Money" + std::to_string(i), {0.5f, 0.5f}, {200, 56}, {0, 0});
        // When the counter has no text, `flyTo` is simply left as it was, so building the HUD does
        // not fail on it.
        auto& ui = label->AddComponent<MoneyGameUI>();
        // The pill that holds the total, so the label lands under the whole counter.
        if (engine::Text* total = counter.moneyText.Get())
            ui.flyTo = &total->transform().parent()->gameObject();
        Icon(w, label->transform(), "Coin", l.coin, {0.0f, 0.5f}, {44, 44}, {24, 0});
        ui.textMesh = &Label(Stretched(w, label->transform(), "Text", {70, 0}, {0, 0}), "+0", 40.0f,
                             {1.0f, 0.9f, 0.3f, 1.0f}, 4.0f, engine::TextAlign::MIDDLE_LEFT);
        label->SetActive(false);
        manager.moneys.emplace_back(&ui);
    }
}

/// A reward row on the level-complete card: icon and the amount counting up.
engine::Text& RewardRow(World& w, Transform& card, const std::string& name, uint32_t icon, float y,
                        const Look& l) {
    // Dark ink on a pale pill, so the outline is turned off. The left inset of 84 leaves room for
    // the 64-wide icon.
    GameObject* row = Pinned(w, card, name, {0.5f, 1.0f}, {300, 70}, {0, y});
    Shape(row, l.pill, {0.9f, 0.88f, 0.98f, 1.0f}, 0.7f, false);
    Icon(w, row->transform(), "Icon", icon, {0.0f, 0.5f}, {64, 64}, {10, 0});
    return Label(Stretched(w, row->transform(), "Value", {84, 2}, {24, 2}), "0", 44.0f, kInk, 0.0f,
                 engine::TextAlign::MIDDLE_RIGHT);
}

// `Upgrade` can be any component with `priceValueText` and `levelValueText` fields. The layout is
// the same for each type, so the three upgrades differ only in component, title and position.
template <class Upgrade>
void LevelEndButton(World& w, const Look& l, Transform& card, const std::string& name,
                    const std::string& title, float x) {
    BuiltButton b = RaisedButton(w, card, name, {0.5f, 0.0f}, {132, 150}, {x, 128}, kBlue, "", 0.0f, l.round);
    Transform& face = b.face->transform();
    Label(Pinned(w, face, "Title", {0.5f, 1.0f}, {124, 34}, {0, -6}), title, 22.0f);
    engine::Text& level = Label(Pinned(w, face, "Level", {0.5f, 1.0f}, {124, 30}, {0, -40}), "Level 1", 22.0f,
                                {1.0f, 0.92f, 0.5f, 1.0f}, 2.0f);
    GameObject* price = Pinned(w, face, "Price", {0.5f, 0.0f}, {112, 44}, {0, 10});
    Shape(price, l.pill, {0.1f, 0.1f, 0.2f, 0.45f}, 0.46f, false);
    Icon(w, price->transform(), "Gem", l.gem, {0.0f, 0.5f}, {36, 36}, {8, 0});
    engine::Text& cost = Label(Stretched(w, price->transform(), "Value", {46, 2}, {12, 2}), "1", 28.0f);
    // Added to the face, where RaisedButton has already put the Button, so the upgrade and the
    // button share one object.
    auto& upgrade = b.face->AddComponent<Upgrade>();
    upgrade.priceValueText = &cost;
    upgrade.levelValueText = &level;
}

// Rewards are placed from the top of the card and the upgrades from its bottom. Counting up, NEXT
// stands at 26 and is 84 high, the upgrade buttons stand at 128 and are 150 high, and their title
// is at 288. Changing one height means moving whatever is above it.
void BuildLevelComplete(World& w, const Look& l, Transform& hud, LevelComplate& complete) {
    GameObject* root = ModalRoot(w, hud, "LevelCompletePanel");
    GameObject* card = Card(w, l, root->transform(), {470, 640}, {0, -10}, "LEVEL COMPLETE!", kGreen);
    Transform& c = card->transform();
    GameObject* starRow = Pinned(w, c, "Stars", {0.5f, 1.0f}, {300, 64}, {0, -58});
    // The offsets come out as -90, 0 and 90, equal to the 90-wide boxes, so the stars stand edge
    // to edge. `stars` must hold at least three entries.
    for (int i = 0; i < 3; ++i) {
        // The middle star stands a little higher and larger, as on a podium.
        const float x = 90.0f * static_cast<float>(i - 1);
        complete.stars[static_cast<size_t>(i)] =
            &Label(Pinned(w, starRow->transform(), "Star" + std::to_string(i), {0.5f, 0.5f}, {90, 80},
                          {x, i == 1 ? 10.0f : 0.0f}),
                   "\u2605", i == 1 ? 66.0f : 54.0f, {1.0f, 0.82f, 0.2f, 1.0f}, 3.0f);
    }
    complete.moneyText = &RewardRow(w, c, "MoneyReward", l.coin, -132, l);
    complete.diamontText = &RewardRow(w, c, "DiamondReward", l.gem, -212, l);
    Label(Pinned(w, c, "UpgradeTitle", {0.5f, 0.0f}, {400, 36}, {0, 288}), "UPGRADES", 28.0f, kInk, 0.0f);
    // The buttons are 132 wide and 146 apart, which leaves gaps of 14; together they take 424 of
    // the card's 470.
    LevelEndButton<LevelEndFireRate>(w, l, c, "FireRateButton", "FIRE RATE", -146);
    LevelEndButton<LevelEndRangeButton>(w, l, c, "RangeButton", "RANGE", 0);
    LevelEndButton<LevelEndIncome>(w, l, c, "IncomeButton", "INCOME", 146);
    BuiltButton next =
        RaisedButton(w, c, "NextButton", {0.5f, 0.0f}, {300, 84}, {0, 26}, kGreen, "NEXT", 44.0f, l.round);
    next.button->onClick.Attach<&LevelComplate::NextButton>(&complete);
    complete.panel = root;
    complete.completeSound = &root->AddComponent<engine::AudioSource>(engine::AudioClips::Get("fanfare"));
    root->SetActive(false);
}

// Wires the retry button, the panel and the sound into `restart`, which lives on the HUD root and
// so stays active while the panel is hidden.
void BuildRetry(World& w, const Look& l, Transform& hud, LevelRestart& restart) {
    GameObject* root = ModalRoot(w, hud, "RetryPanel");
    GameObject* card =
        Card(w, l, root->transform(), {440, 380}, {0, 0}, "LEVEL FAILED", {0.92f, 0.3f, 0.35f, 1.0f});
    Transform& c = card->transform();
    // The one label that turns wrapping back on, because its message is a sentence over two lines
    // and not a single value.
    Label(Pinned(w, c, "Reason", {0.5f, 1.0f}, {380, 110}, {0, -70}), "No soldiers reached\nthe merge table",
          30.0f, kInk, 0.0f)
        .SetWrap(true);
    BuiltButton retry =
        RaisedButton(w, c, "RetryButton", {0.5f, 0.0f}, {300, 90}, {0, 40}, kOrange, "RETRY", 46.0f, l.round);
    retry.button->onClick.Attach<&LevelRestart::ButtonClick>(&restart);
    restart.panel = root;
    // The sound goes on the HUD root and not on the panel, so hiding the panel does not switch off
    // the object that plays it.
    restart.retySound =
        &hud.gameObject().AddComponent<engine::AudioSource>(engine::AudioClips::Get("levelFail"));
    root->SetActive(false);
}

/// A settings row: icon, name, and an ON / OFF switch whose two looks the panel shows and hides.
void SettingRow(World& w, const Look& l, Transform& card, const std::string& name, uint32_t icon, float y,
                engine::Ref<GameObject>& on, engine::Ref<GameObject>& off, engine::Button*& button) {
    // The name box ends well short of the switch, so the longest name ("Vibration") keeps clear of it.
    GameObject* row = Pinned(w, card, name + "Row", {0.5f, 1.0f}, {420, 84}, {0, y});
    // The settings pictures are painted in plain white, so this tint alone gives them their
    // violet.
    Icon(w, row->transform(), "Icon", icon, {0.0f, 0.5f}, {60, 60}, {6, 0}, {0.35f, 0.3f, 0.85f, 1.0f});
    Label(Pinned(w, row->transform(), "Name", {0.0f, 0.5f}, {180, 50}, {78, 0}), name, 30.0f, kInk, 0.0f,
          engine::TextAlign::MIDDLE_LEFT);
    // Both looks are left active here; SettingsPanel gets references to them and decides which one
    // shows. They cover the same face and take no presses, so the one Button underneath serves
    // both states.
    BuiltButton toggle = RaisedButton(w, row->transform(), name + "Toggle", {1.0f, 0.5f}, {130, 60}, {-6, 0},
                                      vec4(1.0f), "", 0, l.pill);
    // The face is white: the on and off looks paint over it.
    GameObject* onLook = Stretched(w, toggle.face->transform(), "On");
    Shape(onLook, l.pill, kGreen, 0.62f, false);
    // The 50 inset on the right keeps the word clear of the knob; the OFF look mirrors it on the
    // left.
    Label(Stretched(w, onLook->transform(), "Text", {8, 2}, {50, 2}), "ON", 28.0f);
    // Shape always gives a textured image a 36-pixel border. The circle has to be drawn whole, so
    // the border is put back to 0 afterwards.
    Shape(Pinned(w, onLook->transform(), "Knob", {1.0f, 0.5f}, {48, 48}, {-6, 0}), l.circle, vec4(1.0f), 0.0f,
          false)
        .sliceBorder = vec4(0.0f);
    GameObject* offLook = Stretched(w, toggle.face->transform(), "Off");
    Shape(offLook, l.pill, {0.62f, 0.62f, 0.7f, 1.0f}, 0.62f, false);
    Label(Stretched(w, offLook->transform(), "Text", {50, 2}, {8, 2}), "OFF", 28.0f);
    Shape(Pinned(w, offLook->transform(), "Knob", {0.0f, 0.5f}, {48, 48}, {6, 0}), l.circle, vec4(1.0f), 0.0f,
          false)
        .sliceBorder = vec4(0.0f);
    // Assigned straight into the caller's SettingsPanel fields, which are passed by reference.
    on = onLook;
    off = offLook;
    button = toggle.button;
}

/// The coins and gems a reward sends flying to the counters; over every panel.
void BuildRewardBurst(World& w, const Look& l, Transform& hud, RewardBurst& burst, MoneyUI& money,
                      DiamontUI& diamonds) {
    // The images are made once, hidden at the centre of the screen, and kept in the lists of
    // `burst`. Like the floating labels, they find their targets through the counters' texts, so a
    // missing text leaves that target unset.
    GameObject* holder = Stretched(w, hud, "RewardBurst");
    for (int i = 0; i < 12; ++i) {
        engine::Image& coin =
            Icon(w, holder->transform(), "Coin" + std::to_string(i), l.coin, {0.5f, 0.5f}, {52, 52}, {0, 0});
        coin.gameObject().SetActive(false);
        burst.coins.emplace_back(&coin);
    }
    for (int i = 0; i < 6; ++i) {
        engine::Image& gem =
            Icon(w, holder->transform(), "Gem" + std::to_string(i), l.gem, {0.5f, 0.5f}, {50, 50}, {0, 0});
        gem.gameObject().SetActive(false);
        burst.gems.emplace_back(&gem);
    }
    // The pills that hold the totals, so the icons land on the whole counter.
    if (engine::Text* t = money.moneyText.Get()) burst.moneyCounter = &t->transform().parent()->gameObject();
    if (engine::Text* t = diamonds.moneyText.Get())
        burst.diamondCounter = &t->transform().parent()->gameObject();
}

// SettingsPanel sits on the root that is shown and hidden, while `panels` keeps a reference to
// that root, so the gear button in the top bar has a panel to open.
void BuildSettings(World& w, const Look& l, Transform& hud, GamePanelManager& panels) {
    GameObject* root = ModalRoot(w, hud, "SettingsPanel");
    GameObject* card =
        Card(w, l, root->transform(), {480, 440}, {0, 0}, "SETTINGS", {0.35f, 0.3f, 0.85f, 1.0f});
    auto& panel = root->AddComponent<SettingsPanel>();
    Transform& c = card->transform();
    // Null until SettingRow fills them in, so the rows have to be built before the handlers are
    // attached below.
    engine::Button* sound = nullptr;
    engine::Button* vibration = nullptr;
    engine::Button* music = nullptr;
    // Rows are 84 high and 100 apart, which leaves 16 between them.
    SettingRow(w, l, c, "Sound", l.speaker, -80, panel.soundOn, panel.soundOff, sound);
    SettingRow(w, l, c, "Vibration", l.vibration, -180, panel.vibrationOn, panel.vibrationOff, vibration);
    SettingRow(w, l, c, "Music", l.music, -280, panel.musicOn, panel.musicOff, music);
    sound->onClick.Attach<&SettingsPanel::ClickSoundButton>(&panel);
    vibration->onClick.Attach<&SettingsPanel::ClickVibrationButton>(&panel);
    music->onClick.Attach<&SettingsPanel::ClickMusicButton>(&panel);
    // Positive offsets from the top right corner push the button partly outside the card, clear of
    // the rows.
    BuiltButton close = RaisedButton(w, c, "CloseButton", {1.0f, 1.0f}, {64, 64}, {18, 18},
                                     {0.92f, 0.3f, 0.35f, 1.0f}, "X", 36.0f, l.pill);
    close.button->onClick.Attach<&SettingsPanel::ClickCloseUpgradePanel>(&panel);
    panels.settingsPanel = root;
    root->SetActive(false);
}

} // namespace

// Components come first and panels second, because the builders store pointers to these components
// in click handlers and fields. The order of the builder calls is also the drawing order: prompt
// and start panel lowest, then the top bar, then the modal panels.
void BuildHud(World& w, Transform& parent) {
    const Look l = MakeLook();
    GameObject* hud = w.CreateObject("Hud", &parent);
    hud->AddComponent<engine::Canvas>();
    // These references are kept while more components are added to the same object, so a component
    // must not move once it is created.
    auto& panels = hud->AddComponent<GamePanelManager>();
    auto& startPanel = hud->AddComponent<LevelStartUpgradePanel>();
    auto& level = hud->AddComponent<LevelUI>();
    auto& complete = hud->AddComponent<LevelComplate>();
    auto& restart = hud->AddComponent<LevelRestart>();
    auto& money = hud->AddComponent<MoneyUI>();
    auto& diamonds = hud->AddComponent<DiamontUI>();
    auto& floating = hud->AddComponent<MoneyUIManager>();
    Transform& root = hud->transform();

    panels.tapToPlay = BuildTapToPlay(w, l, root);
    BuildStartPanel(w, l, root, startPanel);
    panels.levelStartUpgrade = &startPanel;
    panels.mergeScoreTable = BuildMergeTable(w, l, root);
    // Has to precede the floating money and the reward burst, which look up the counter pills made
    // here.
    BuildTopBar(w, l, root, money, diamonds, level, panels);
    BuildFloatingMoney(w, l, root, floating, money);
    BuildLevelComplete(w, l, root, complete);
    BuildRetry(w, l, root, restart);
    BuildSettings(w, l, root, panels);
    // Built last so that flying coins and gems pass over the open level-complete card. Its icons
    // take no presses, so the buttons underneath still work.
    BuildRewardBurst(w, l, root, hud->AddComponent<RewardBurst>(), money, diamonds);
}
