/*
 * Builds the main menu scene: a stage with fighters on show, the managers and the screens over
 * them. The work is cut into steps that share the stage and the list of previews, and the managers
 * come last because they take the finished list. Data is wired both ways: each screen builder
 * stores pointers to its widgets in the managers, and the widgets' handlers call the managers back
 * through handles. The spin and claim screens fetch the DailySpin component from the manager
 * object, so it has to be added before they are built.
 */
#include "content/MainMenuScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/FighterCatalog.h"
#include "content/FighterTemplate.h"
#include "content/GameLayers.h"
#include "content/ShopCatalog.h"
#include "content/SoundBank.h"
#include "content/StartupScene.h"
#include "content/UiBuild.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Inputs.h"
#include "game/AdsShowManager.h"
#include "game/ChoosenWep.h"
#include "game/DailySpin.h"
#include "game/ItemLock.h"
#include "game/LoadScene.h"
#include "game/MainMenuManager.h"
#include "game/SaveManager.h"
#include "game/SettingValueManager.h"
#include "game/ShopManager.h"
#include "game/UpgradeLevel.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Wheel.h"

namespace bk {

namespace {

// These colours are shared by buttons, toggles and the prize wheel: a change to purple, blue,
// green or orange repaints wheel slots as well.
const Vec4 kGreen{0.2f, 0.6f, 0.3f, 1};
const Vec4 kBlue{0.2f, 0.45f, 0.75f, 1};
const Vec4 kOrange{0.85f, 0.55f, 0.1f, 1};
const Vec4 kPurple{0.55f, 0.3f, 0.75f, 1};
const Vec4 kSlate{0.25f, 0.3f, 0.4f, 1};
const Vec4 kDark{0.16f, 0.18f, 0.24f, 1};
const Vec4 kGold{1, 0.84f, 0.25f, 1};

// The side columns of the main screen: narrow enough that on a phone held
// upright the fighter still stands between them.
const Vec2 kSideButton{220, 68};
// Top-left, where every screen but the main one has its way back.
const Vec2 kBackAt{24, 16};
const Vec2 kBackSize{180, 56};
// A card's pick button, and the lock laid over it.
const Vec2 kCardSize{320, 80};
// The width is also passed to priceOn, which lays out the word and the price from it.
const Vec2 kBuyLevelSize{380, 84};

// Where the fighter on show stands, and the camera in front of it (+z)
// looking back at its chest.
const Vec3 kStandAt{0, 0, 0};
// Six metres in front and 0.2 m above the point looked at, so the view tips down by about 2
// degrees.
const Vec3 kCameraAt{0, 1.35f, 6.0f};
const Vec3 kLookAt{0, 1.15f, 0};

// A click handler calling the menu manager while it lives.
template <class Fn> std::function<void()> onMenu(Handle<MainMenuManager> m, Fn fn) {
    // Copies the handle and the function into the click handler. If the manager is gone by the
    // time of a click, the handle gives null and the click does nothing.
    return [m, fn] {
        if (MainMenuManager* mm = m.get()) fn(*mm);
    };
}

// Comes back without a click handler, because what going back means differs per screen.
Button& backButton(SceneObject& screen, const char* name) {
    return UiBuild::button(screen, name, "\xE2\x86\x90 BACK", {0, 0}, kBackAt, kBackSize, kSlate,
                           28);
}

Text& title(SceneObject& parent, const char* name, const std::string& text, float y,
            float fontSize = 56) {
    // The box is half as tall again as the font, so a size of 56 gets 84 units.
    Text& t = UiBuild::widget<Text>(parent, name, {0.5f, 0}, {0, y}, {640, fontSize * 1.5f});
    t.text = text;
    t.fontSize = fontSize;
    return t;
}

// A button of the given width that spends coins: what it does at its left,
// its price at its right (the price text is returned for the code that
// writes it).
Text& priceOn(Button& b, float width, const char* wordName, const char* word, const char* priceName,
              float fontSize) {
    b.color = kOrange;
    b.outline = 3;
    // Each text gets half the button. At a width of 320 the word has 160 units and the price 142,
    // since its inset of 18 from the right is taken off its half.
    float half = width * 0.5f;
    Text& w = UiBuild::widget<Text>(b.object(), wordName, {0, 0.5f}, {18, 0}, {half, 60});
    w.text = word;
    w.fontSize = fontSize;
    w.align = TextAlign::Left;
    Text& price =
        UiBuild::widget<Text>(b.object(), priceName, {1, 0.5f}, {-18, 0}, {half - 18, 60});
    // The text itself stays empty here: the component that is handed the returned reference fills
    // it in.
    price.fontSize = fontSize;
    price.align = TextAlign::Right;
    price.color = {1, 0.95f, 0.75f, 1};
    return price;
}

// Makes everything that does not depend on the shop or the managers, so it can run as the first
// step.
void buildStage(Scene& scene) {
    SceneObject& floor = scene.createObject("Floor");
    floor.layer = GameLayers::kGround;
    // The slab is 1 m thick, so a centre at -0.5 puts its top at y 0, where the fighters stand.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {14, 1, 14};
    floor.addComponent<MeshRenderer>(Mesh::box(scene.engine(), {14, 1, 14}),
                                     Material::ofColor({0.42f, 0.46f, 0.42f}, 0.02f));
    SceneObject& disc = scene.createObject("Podium");
    // The disc's top shows 1 cm above the floor. It has no collider, so the fighter's feet are
    // carried by the floor box.
    disc.transform().setPosition({0, -0.02f, 0});
    disc.addComponent<MeshRenderer>(Mesh::cylinder(scene.engine(), 1.1f, 0.06f),
                                    Material::ofColor({0.75f, 0.62f, 0.3f}, 0.2f));

    SceneObject& cam = scene.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition(kCameraAt);
    Camera& view = cam.addComponent<Camera>();
    view.fieldOfView = 40;
    // Aimed after the position is set, because the direction is worked out from where the camera
    // stands.
    view.lookAt(kLookAt);

    SceneObject& sun = scene.createObject("Sun");
    // Pitched 50 degrees down and turned 150 degrees, the light travels towards -z: it comes from
    // the camera's side and falls on the fighter's front.
    sun.transform().setRotation(euler(50, 150, 0));
    sun.addComponent<Light>().shadowDistance = 12;
    scene.createObject("Atmosphere").addComponent<Atmosphere>();
}

// One standing fighter per card; the shop shows one at a time, the chosen
// one at first (they stand on one spot: two at once would collide). They
// never move the camera: the menu's view stays where it is.
Handle<SceneObject> buildPreview(Transform& stage, std::size_t card) {
    // The look comes from the fighter the card names, while the card's own number decides the
    // object's name and whether it starts visible.
    const FighterCatalog& fighters = FighterCatalog::assets();
    const FighterCatalog::Look& look = *fighters.find(ShopCatalog::assets().cards[card].fighter);
    // The saved choice is a card number, the same numbering as card here.
    int chosen = SaveManager::GetInstance(stage.object().engine())->GetSelectedCharacter();
    SceneObject& f = stage.object().engine().instantiate(FighterTemplate::make(fighters.rig, look),
                                                         kStandAt, kIdentity, &stage);
    f.name = "Preview" + std::to_string(card);
    // All previews share one spot, so those whose number is not the saved one start inactive.
    f.setActive(int(card) == chosen);
    // Nobody steers it: it stands on its drives.
    if (auto* d = f.getComponent<BK_Dependencies>()) {
        // The two parts are switched off one by one, leaving the rest of the fighter running so
        // that it keeps its balance.
        d->playerCamera->setEnabled(false);
        d->inputs->setEnabled(false);
    }
    // A handle and not a pointer, as the list of previews is carried over to a later step.
    return Handle<SceneObject>(&f);
}

// The coins held, at the top right.
Text& goldDisplay(SceneObject& canvas) {
    // Created directly under the canvas and not under a screen, so it stays up while the screens
    // change.
    SceneObject& gold = canvas.engine().createObject("Gold", &canvas.transform());
    Image& back = gold.addComponent<Image>();
    // Anchors and pivot all sit in the top right corner, which makes the position below a plain
    // inset: 24 from the right, 16 from the top.
    back.setAnchors({1, 0}, {1, 0});
    back.pivot = {1, 0};
    back.position = {-24, 16};
    back.size = {250, 56};
    back.color = {0.05f, 0.05f, 0.08f, 0.7f};
    // The panel is only for show and must not catch clicks meant for what lies under it.
    back.raycastTarget = false;
    Text& star = UiBuild::widget<Text>(gold, "Coin", {0, 0.5f}, {10, 0}, {40, 50});
    star.text = "\xE2\x98\x85";
    star.fontSize = 34;
    star.color = kGold;
    Text& amount = UiBuild::widget<Text>(gold, "Amount", {1, 0.5f}, {-14, 0}, {190, 50});
    amount.fontSize = 34;
    amount.align = TextAlign::Right;
    // Only the number is returned; the caller gives it to the shop manager, which keeps the
    // display's pointer.
    return amount;
}

void buildMainScreen(MainMenuManager& mm, CanvasGroup& main) {
    // The handlers below outlive this call, so they keep a handle and not the reference.
    Handle<MainMenuManager> m(&mm);
    SceneObject& o = main.object();
    title(o, "Title", "BRAWLKIN", 80, 76);
    // "STAGE 1" stands only until the manager's pointer is used to write another text.
    mm.txtStage = &title(o, "StageText", "STAGE 1", 178, 36);

    // First, so a gamepad or the keys start on it.
    UiBuild::button(o, "PlayButton", "PLAY", {0.5f, 1}, {0, -28}, {320, 96}, kGreen, 46)
        .addListener(onMenu(m, [](MainMenuManager& x) { x.GotoPlayScene(); }));
    // One table entry per side button, so both columns can be laid out by the same loop.
    struct Side {
        const char* name;
        const char* text;
        Vec4 color;
        std::function<void()> click;
    };
    const ShopCatalog& shop = ShopCatalog::assets();
    // Copied into strings of their own, which the two handlers then capture by value.
    std::string pp = shop.privacyAddress, more = shop.moreAddress;
    Side left[] = {{"ShopButton", "SHOP", kBlue,
                    onMenu(m, [](MainMenuManager& x) { x.OpenShopCanvas(true); })},
                   {"UpgradeButton", "UPGRADE", kOrange,
                    onMenu(m, [](MainMenuManager& x) { x.OpenUpgrade(true); })},
                   {"SpinButton", "DAILY SPIN", kPurple,
                    onMenu(m, [](MainMenuManager& x) { x.OpenDailySpin(true); })}};
    Side right[] = {
        {"SettingsButton", "SETTINGS", kSlate,
         onMenu(m, [](MainMenuManager& x) { x.OpenSetting(true); })},
        {"PrivacyButton", "PRIVACY", kDark, onMenu(m, [pp](MainMenuManager& x) { x.OpenPP(pp); })},
        {"MoreButton", "MORE GAMES", kDark,
         onMenu(m, [more](MainMenuManager& x) { x.OpenMore(more); })}};
    // Row i takes one button from each column, so both tables need at least as many entries as the
    // loop counts.
    for (int i = 0; i < 3; ++i) {
        // The rows land at -95, -7 and 81. Buttons 68 high on a step of 88 leave a gap of 20.
        float y = -95.0f + 88.0f * float(i);
        UiBuild::button(o, left[i].name, left[i].text, {0, 0.5f}, {24, y}, kSideButton,
                        left[i].color, 28)
            .addListener(left[i].click);
        UiBuild::button(o, right[i].name, right[i].text, {1, 0.5f}, {-24, y}, kSideButton,
                        right[i].color, 28)
            .addListener(right[i].click);
    }
}

// A card per fighter, shown one at a time: its name at the top, and at the
// bottom its pick button with the chosen mark above it, and the lock with
// its price over the button until the fighter is bought.
void buildCards(ShopManager& shop, SceneObject& screen, const ShopCatalog& catalog) {
    // Each card is built in full before the next: the texts, the pick button with its component,
    // then the lock as a child of that button. Everything a card needs is handed to its two
    // components by pointer, and the card is then entered in the shop's lists.
    Engine& engine = screen.engine();
    for (std::size_t i = 0; i < catalog.cards.size(); ++i) {
        const ShopCatalog::Card& card = catalog.cards[i];
        SceneObject& o = engine.createObject("Card" + std::to_string(i), &screen.transform());

        // Left without text here; the pick component below receives both this widget and the name
        // to show.
        Text& cardName = UiBuild::widget<Text>(o, "Name", {0.5f, 0}, {0, 80}, {640, 84});
        cardName.fontSize = 56;
        Text& chosen = UiBuild::widget<Text>(o, "Chosen", {0.5f, 1}, {0, -120}, {320, 46});
        chosen.text = "\xE2\x9C\x93 IN USE";
        chosen.fontSize = 30;
        chosen.color = {0.55f, 1, 0.6f, 1};
        Button& pick =
            UiBuild::button(o, "PickButton", "CHOOSE", {0.5f, 1}, {0, -28}, kCardSize, kGreen, 34);

        ChoosenWep& pickWep = pick.object().addComponent<ChoosenWep>();
        // The card's number, which is also the number of its preview and its place in the shop's
        // lists.
        pickWep.pos = int(i);
        pickWep.gameManager = &shop;
        // The mark belongs to the card and not to the button, so it can be shown or hidden without
        // touching the button.
        pickWep.markedGo = &chosen.object();
        pickWep.txtName = &cardName;
        pickWep.NameBoxer = card.name;

        // Over the pick button, hiding it, until bought.
        Button& lock = UiBuild::widget<Button>(pick.object(), "Lock", {0, 0}, {0, 0}, {0, 0});
        // Stretched from corner to corner with no size of its own, so the lock covers exactly the
        // pick button and follows it if kCardSize changes.
        lock.setAnchors({0, 0}, {1, 1});
        Text& cost = priceOn(lock, kCardSize.x, "Buy", "BUY", "Cost", 34);
        Text& locked =
            UiBuild::widget<Text>(lock.object(), "Locked", {0.5f, 0}, {0, -10}, {320, 46});
        // With the pivot on its lower edge and a position of -10, the word floats 10 units above
        // the lock's top edge.
        locked.pivot = {0.5f, 1};
        locked.text = "LOCKED";
        locked.fontSize = 30;
        locked.color = {1, 0.85f, 0.8f, 1};

        // Sits on the lock itself, so the component and the things it controls belong to one card.
        ItemLock& il = lock.object().addComponent<ItemLock>();
        il.PERFNAME = card.key;
        il.cost = card.cost;
        // The price and the "LOCKED" word are children of this object, so switching it off clears
        // them too and uncovers the pick button.
        il.lockGo = &lock.object();
        il.txtCost = &cost;
        il.buyWeapon = &lock;
        il.shopManager = &shop;
        // Links the lock to the pick component it covers, so that buying and choosing can work on
        // the same card.
        il.choosenWep = &pickWep;

        // Both lists grow together, once per card, so one index means the same card in each of
        // them and in the list of previews.
        shop.buttonCharacter.emplace_back(&o);
        shop.checkmarkCharacter.emplace_back(&chosen.object());
    }
}

void buildShopScreen(MainMenuManager& mm, ShopManager& shop, CanvasGroup& screen) {
    SceneObject& o = screen.object();
    // The cards first: the keys and a gamepad start on the card's button, and
    // stay on it as the cards change.
    buildCards(shop, o, ShopCatalog::assets());
    // Passes false to the same call that opens the shop with true, so one method handles both
    // directions.
    backButton(o, "ShopBackButton")
        .addListener(onMenu(Handle<MainMenuManager>(&mm),
                            [](MainMenuManager& x) { x.OpenShopCanvas(false); }));
    Button& prev = UiBuild::button(o, "PrevButton", "\xE2\x86\x90", {0, 0.5f}, {24, 0}, {100, 120},
                                   kSlate, 64);
    // Ties the left direction to this button, so cards can be turned while the focus stays on the
    // card's own button.
    prev.shortcut = NavDirection::Left;
    Button& next = UiBuild::button(o, "NextButton", "\xE2\x86\x92", {1, 0.5f}, {-24, 0}, {100, 120},
                                   kSlate, 64);
    next.shortcut = NavDirection::Right;
    // Neither arrow gets a click handler here; the shop manager is handed both and decides what
    // they do.
    shop.prevButton = &prev;
    shop.nextButton = &next;
}

void buildUpgradeScreen(MainMenuManager& mm, ShopManager& shop, CanvasGroup& screen) {
    SceneObject& o = screen.object();
    UiBuild::panel(o, {620, 460});
    backButton(o, "UpgradeBackButton")
        .addListener(
            onMenu(Handle<MainMenuManager>(&mm), [](MainMenuManager& x) { x.OpenUpgrade(false); }));
    UiBuild::label(o, "Title", "UPGRADE", {0, -170}, 52, 580);
    // "LEVEL 0" is a starting text; the upgrade component below gets the widget to write the real
    // level.
    Text& level = UiBuild::label(o, "Level", "LEVEL 0", {0, -90}, 64, 580);
    level.color = kGold;
    UiBuild::label(o, "Info", "Each level: +1% damage and hit points", {0, -20}, 26, 580);

    // Made as a bare widget and not through UiBuild::button, because priceOn adds the two texts it
    // needs, a word and a price.
    Button& b = UiBuild::widget<Button>(o, "BuyLevelButton", {0.5f, 0.5f}, {0, 70}, kBuyLevelSize);
    Text& price = priceOn(b, kBuyLevelSize.x, "Label", "UPGRADE", "Price", 32);

    Text& effect =
        UiBuild::label(o, "Effect", "LEVEL UP! Stronger from the next match", {0, 160}, 26, 580);
    effect.color = {0.55f, 1, 0.6f, 1};
    // Hidden from the start, so the message does not greet a player who has bought nothing yet.
    effect.object().setActive(false);

    // The component lives on the buy button and gets the shop, both texts, the price from the
    // catalogue and the message to show.
    UpgradeLevel& up = b.object().addComponent<UpgradeLevel>();
    up.shopManager = &shop;
    up.txtLevel = &level;
    up.txtPrice = &price;
    up.upgradePrice = ShopCatalog::assets().upgradePrice;
    up.effect = &effect.object();
}

// A coin: a gold disc with a darker rim, the picture of every prize.
std::shared_ptr<Texture> coinPicture() {
    // The picture is computed and not loaded. n is the side in pixels, and the shape scales with
    // it because distances are taken relative to half of n.
    const int n = 64;
    // Filled with zeros, so the corners that the loop skips stay fully transparent.
    std::vector<std::uint8_t> px(std::size_t(n) * n * 4, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Adding 0.5 measures from the middle of each pixel, which keeps the disc symmetric:
            // the offsets run from -31.5 to 31.5.
            float dx = float(x) + 0.5f - n * 0.5f, dy = float(y) + 0.5f - n * 0.5f;
            // 0 in the middle and 1 at the edge of the picture.
            float d = std::sqrt(dx * dx + dy * dy) / (n * 0.5f);
            if (d > 1) continue;
            // Two darker bands: the outer fifth of the radius and a thin ring just outside the
            // half.
            bool rim = d > 0.8f || (d > 0.5f && d < 0.56f);
            // Pixels lie row after row with four bytes each, so pixel (x, y) starts at (y * 64 +
            // x) * 4.
            std::uint8_t* p = &px[(std::size_t(y) * n + std::size_t(x)) * 4];
            p[0] = rim ? 200 : 255;
            p[1] = rim ? 140 : 214;
            p[2] = rim ? 30 : 64;
            // Fades out over the last 1/24 of the radius, about 1.3 pixels, to smooth the edge. A
            // pixel at d 0.984 gets about 0.37 of full opacity; further in, the min holds it at
            // 255.
            p[3] = std::uint8_t(255 * std::min(1.0f, (1 - d) * 24));
        }
    return std::make_shared<Texture>(n, n, 4, std::move(px));
}

// The wheel with its eight prizes, the tickets held and the spin button.
void buildSpinScreen(MainMenuManager& mm, CanvasGroup& spin) {
    // Needs the DailySpin component on the manager's object already, as it is fetched and filled
    // in below.
    Handle<MainMenuManager> m(&mm);
    SceneObject& o = spin.object();
    backButton(o, "SpinBackButton").addListener(onMenu(m, [](MainMenuManager& x) {
        x.OpenDailySpin(false);
    }));
    UiBuild::label(o, "Title", "DAILY SPIN", {0, -262}, 52, 560);
    // The count shown here is a starting text; the manager gets the widget to keep it up to date.
    Text& tickets = UiBuild::label(o, "Tickets", "8/8", {0, -205}, 32, 300);
    tickets.color = kGold;
    mm.txtOwnedTicket = &tickets;

    Wheel& wheel = UiBuild::widget<Wheel>(o, "Wheel", {0.5f, 0.5f}, {0, 12}, {330, 330});
    // The wheel itself takes no clicks; a spin starts from the button below it.
    wheel.raycastTarget = false;
    wheel.labelSize = 24;
    // Four colours repeated over eight slots, so neighbours differ even where the last slot meets
    // the first.
    const Vec4 colours[] = {kPurple, kBlue, kGreen, kOrange};
    for (int i = 0; i < DailySpin::kSlots; ++i) {
        // The amount comes from DailySpin itself, so the label and the prize have a single source.
        int coins = DailySpin::coinsInSlot(i);
        // Thousands as "K", with the hundreds after a point: 2500 reads "2.5K".
        std::string label = std::to_string(coins);
        // 500 stays "500" and 1000 reads "1K". Digits below the hundreds are cut and not rounded,
        // so 1250 would read "1.2K".
        if (coins >= 1000)
            label = std::to_string(coins / 1000) +
                    (coins % 1000 ? "." + std::to_string(coins % 1000 / 100) : "") + "K";
        wheel.slots.push_back({label, colours[i % 4]});
    }
    DailySpin& d = *mm.object().getComponent<DailySpin>();
    // Both pointers lead to the wheel object, so DailySpin works on this one widget for either
    // role.
    d.thingToSpin = &wheel.object();
    d.arrowReward = &wheel.object();
    // A second loop, so that the wheel already holds all its slots when the angles are asked for.
    // Entry i belongs to the same prize as slot i.
    for (int i = 0; i < DailySpin::kSlots; ++i)
        d.rewardListPos.push_back(wheel.angleFor(std::size_t(i)));
    std::shared_ptr<Texture> coin = coinPicture();
    // Both entries share one texture, because every prize is coins.
    d.spiriteList = {coin, coin};

    Button& go = UiBuild::button(o, "SpinNowButton", "SPIN \xC2\xB7 WATCH A VIDEO", {0.5f, 0.5f},
                                 {0, 232}, {420, 70}, kGreen, 28);
    // No click handler is added here: the manager receives the button itself.
    mm.dailySpin = &go;
}

// The prize a spin won, shown when the wheel stops.
void buildClaimScreen(DailySpin& d, SceneObject& canvas) {
    // Built from DailySpin and not from the menu manager, since the component that picks the prize
    // also fills in and opens this screen.
    CanvasGroup& claim = UiBuild::screen(canvas, "ClaimScreen");
    SceneObject& o = claim.object();
    UiBuild::panel(o, {560, 380});
    UiBuild::label(o, "Title", "YOU WON", {0, -130}, 52, 520);
    Image& picture = UiBuild::widget<Image>(o, "Reward", {0.5f, 0.5f}, {-160, -20}, {96, 96});
    picture.raycastTarget = false;
    // Stays empty until DailySpin writes the amount won into it.
    Text& amount = UiBuild::widget<Text>(o, "Quantity", {0.5f, 0.5f}, {45, -20}, {290, 90});
    amount.fontSize = 64;
    amount.color = kGold;
    amount.align = TextAlign::Left;
    // The collect button goes back to the component that opened the screen, through a handle that
    // gives null once it is gone.
    Handle<DailySpin> spin(&d);
    UiBuild::button(o, "ClaimButton", "COLLECT", {0.5f, 0.5f}, {0, 115}, {240, 70}, kGreen)
        .addListener([spin] {
            if (DailySpin* s = spin.get()) s->OpenRewardClaimCanvas(false);
        });
    d.rewardClaimUI = &claim;
    d.txtQuantity = &amount;
    d.imgReward = &picture;
}

// A caption at the left of a settings row.
void rowLabel(SceneObject& o, const char* name, const char* text, float y) {
    // The caption spans -300 to -110 from the panel's middle, which leaves the rest of the row to
    // the control.
    Text& t = UiBuild::widget<Text>(o, name, {0.5f, 0.5f}, {-205, y}, {190, 50});
    t.text = text;
    t.fontSize = 28;
    t.align = TextAlign::Left;
}

Slider& volumeSlider(SceneObject& o, const char* name, float y) {
    // Spans -88 to 282 from the middle, so it starts 22 units after the caption. The caller adds
    // the handler.
    return UiBuild::widget<Slider>(o, name, {0.5f, 0.5f}, {97, y}, {370, 40});
}

// Three graphics levels, the music and effects volumes.
void buildSettingsScreen(MainMenuManager& mm, CanvasGroup& settings) {
    Handle<MainMenuManager> m(&mm);
    SceneObject& o = settings.object();
    UiBuild::panel(o, {640, 470});
    UiBuild::label(o, "Title", "SETTINGS", {0, -180}, 52, 580);

    rowLabel(o, "GraphicsLabel", "GRAPHICS", -95);
    // Shared by the three buttons, which makes them one choice and not three separate switches.
    ToggleGroup& group = o.addComponent<ToggleGroup>();
    // Read before the toggles are made, so the right one can start switched on.
    int saved = SettingValueManager::GetInstance(o.engine())->GetCurrentGraphics();
    struct Level {
        const char* name;
        const char* text;
        // A pointer to the setter for this level, which lets one loop wire up all three toggles.
        void (MainMenuManager::*set)(bool);
    };
    const Level levels[] = {{"GraphicsLow", "LOW", &MainMenuManager::SetGraphicsValueLow},
                            {"GraphicsMedium", "MEDIUM", &MainMenuManager::SetGraphicsValueMed},
                            {"GraphicsHigh", "HIGH", &MainMenuManager::SetGraphicsValueHigh}};
    for (int i = 0; i < 3; ++i) {
        // Centres at -37, 98 and 233: toggles 125 wide on a step of 135 leave gaps of 10 and stay
        // inside the panel.
        Toggle& t = UiBuild::widget<Toggle>(o, levels[i].name, {0.5f, 0.5f},
                                            {-37 + 135.0f * float(i), -95}, {125, 56});
        t.color = kSlate;
        t.onColor = {0.2f, 0.6f, 0.3f, 1};
        t.group = &group;
        // Sets the starting state silently, so building the screen does not count as changing the
        // setting. The clamp keeps one toggle on even for an odd saved value: 5 selects HIGH, -1
        // selects LOW.
        t.setIsOnWithoutNotify(i == std::clamp(saved, 0, 2));
        Text& label = UiBuild::widget<Text>(t.object(), "Label", {0.5f, 0.5f}, {0, 0}, {125, 56});
        label.text = levels[i].text;
        label.fontSize = 24;
        // Copied out of the local table, which is gone by the time a toggle is pressed.
        auto set = levels[i].set;
        // Passes on both switching on and switching off, so the setter is told which of the two
        // happened.
        t.onValueChanged.push_back([m, set](bool on) {
            if (MainMenuManager* x = m.get()) (x->*set)(on);
        });
    }

    rowLabel(o, "MusicLabel", "MUSIC", -10);
    Slider& music = volumeSlider(o, "MusicSlider", -10);
    // Runs on each change of the slider, so the volume can follow the drag.
    music.onValueChanged.push_back([m](float v) {
        if (MainMenuManager* x = m.get()) x->SetMusicVol(v);
    });
    // The slider gets no starting position here; the manager holds the pointer and can set it from
    // the saved volume.
    mm.musicSLider = &music;
    rowLabel(o, "EffectsLabel", "EFFECTS", 70);
    Slider& sfx = volumeSlider(o, "EffectsSlider", 70);
    sfx.onValueChanged.push_back([m](float v) {
        if (MainMenuManager* x = m.get()) x->SetSfxVol(v);
    });
    mm.sfxSLider = &sfx;

    UiBuild::button(o, "SettingsCloseButton", "CLOSE", {0.5f, 0.5f}, {0, 170}, {220, 70}, kSlate)
        .addListener(onMenu(m, [](MainMenuManager& x) { x.OpenSetting(false); }));
}

// Managers first, then the canvas and its screens, because each screen builder writes into
// managers that must exist by then.
void buildManagers(Scene& scene, const std::vector<Handle<SceneObject>>& previews) {
    SceneObject& managers = scene.createObject("MainMenuManager");
    MainMenuManager& mm = managers.addComponent<MainMenuManager>();
    ShopManager& shop = scene.createObject("ShopManager").addComponent<ShopManager>();
    mm.shopManager = &shop;
    // Copied in card order, so preview i belongs to card i.
    shop.availableChar = previews;
    AudioSource& clicks = managers.addComponent<AudioSource>();
    // Played flat, so a click sounds the same wherever the camera stands.
    clicks.spatial = false;
    mm.audioSource = &clicks;
    mm.audioClip = SoundBank::standard().variants("click");
    Handle<LoadScene> changer(&managers.addComponent<LoadScene>());
    // The menu manager only knows a function taking a scene index. The handle turns the call into
    // nothing if the loader is gone.
    mm.loadScene = [changer](int index) {
        if (LoadScene* l = changer.get()) l->LoadSceneString(index);
    };
    // Added before any screen, since the spin and claim screens look it up on this object.
    DailySpin& wheel = managers.addComponent<DailySpin>();
    mm.setDailySpin(&wheel);
    mm.adsShowManager = &scene.createObject("AdsShowManager").addComponent<AdsShowManager>();
    StartupScene::addMusicPlayer(scene);
    Handle<MainMenuManager> m(&mm);

    // Children added later lie over earlier ones, so the order of the calls below is also the
    // order of the layers.
    SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();

    // The screen the menu opens on, shown from its first frame.
    CanvasGroup& main = UiBuild::screen(canvas, "MainScreen", 0);
    main.show(true);
    // Each screen is stored in the manager, which can then switch between them.
    mm.mainmenuCanvas = &main;
    buildMainScreen(mm, main);

    CanvasGroup& shopScreen = UiBuild::screen(canvas, "ShopScreen", 0);
    mm.shopCanvas = &shopScreen;
    buildShopScreen(mm, shop, shopScreen);

    CanvasGroup& upgrade = UiBuild::screen(canvas, "UpgradeScreen");
    mm.upgradeCanvas = &upgrade;
    buildUpgradeScreen(mm, shop, upgrade);

    CanvasGroup& spin = UiBuild::screen(canvas, "SpinScreen");
    mm.dailySpinCanvas = &spin;
    buildSpinScreen(mm, spin);

    // Opened over the main screen, which stays as it is underneath.
    CanvasGroup& settings = UiBuild::screen(canvas, "SettingsScreen");
    mm.canvasSetting = &settings;
    buildSettingsScreen(mm, settings);

    // Over the screens, where coins are spent, but under the notices.
    shop.txtGold = &goldDisplay(canvas);
    // Added after the coin display, so a notice covers it. Closing goes through the manager, like
    // opening.
    mm.failedMoneyCanvas =
        &UiBuild::notice(canvas, "MoneyNotice", "MoneyNoticeCloseButton", "Not enough coins",
                         onMenu(m, [](MainMenuManager& x) { x.ShowFailedMoney(false); }));
    mm.failedCanvas =
        &UiBuild::notice(canvas, "FailedNotice", "FailedNoticeCloseButton", "No spin available now",
                         onMenu(m, [](MainMenuManager& x) { x.ShowFailed(false); }));
    // The prize over the wheel that won it.
    buildClaimScreen(*mm.object().getComponent<DailySpin>(), canvas);
}

} // namespace

void MainMenuScene::registerScene(Engine& engine) {
    // Hands over the list of steps and not one builder, so the load can be spread over several
    // frames.
    engine.registerScene(kBuildIndex, kSceneName, steps());
}

// The stage, then each fighter on show (the heavy part), then the managers
// and the screens: a load in the background takes a step a frame.
std::vector<SceneBuilder> MainMenuScene::steps() {
    // The steps run separately, long after this function returns, so what they pass on lives in
    // shared pointers that each of them holds.
    auto previews = std::make_shared<std::vector<Handle<SceneObject>>>();
    auto stage = std::make_shared<Handle<SceneObject>>();
    std::vector<SceneBuilder> out;
    out.push_back([previews, stage](Scene& scene) {
        defineGameLayers(scene.engine());
        // The same steps can run again when the scene is loaded again; without this, handles from
        // the last visit would stay at the front and shift the numbering.
        previews->clear();
        buildStage(scene);
        *stage = Handle<SceneObject>(&scene.createObject("Stage"));
    });
    // One step per card, in card order, which is what lines the previews up with the cards.
    for (std::size_t i = 0; i < ShopCatalog::assets().cards.size(); ++i)
        out.push_back([previews, stage, i](Scene&) {
            // Without a stage object nothing is built, so the step passes quietly.
            if (SceneObject* s = stage->get()) previews->push_back(buildPreview(s->transform(), i));
        });
    // Goes last: by now the list holds the previews made by the steps before it.
    out.push_back([previews](Scene& scene) { buildManagers(scene, *previews); });
    return out;
}

} // namespace bk
