/*
 * Turns the JSON weapon list into checked Weapon values. load() reads the text, parse() walks the
 * list and readWeapon() converts one entry, with small helpers for shapes, damage and sounds. A
 * bad field throws out of the whole parse, so a caller gets a complete catalogue or none. assets()
 * keeps one catalogue for the rest of the run, which WeaponTemplate builds from.
 */
#include "content/WeaponCatalog.h"

#include <nlohmann/json.hpp>

#include "content/JsonReader.h"
#include "content/SoundBank.h"

namespace bk {

namespace {

constexpr JsonWording kWording{"a list", true};

// Matches the text exactly, case included. The names passed over are gathered on the way, so when
// nothing matches the message lists every option: expected one of "single", "burst", "continuous",
// got "auto". fail() throws, so nothing is returned after it.
template <class E>
E choice(const JsonReader& r, std::initializer_list<std::pair<const char*, E>> options) {
    std::string v = r.text();
    std::string names;
    for (const auto& [name, e] : options) {
        if (v == name) return e;
        names +=
            names.empty() ? std::string("\"") + name + "\"" : std::string(", \"") + name + "\"";
    }
    r.fail("expected one of " + names + ", got \"" + v + "\"");
}

// All three parts are required. Braces evaluate from left to right, so with several bad values the
// head's is reported first.
WeaponCatalog::Damage damage(const JsonReader& r, float most) {
    r.only({"head", "body", "limb"});
    return {r.field("head").number(0, most), r.field("body").number(0, most),
            r.field("limb").number(0, most)};
}

// A sound the bank has: one clip, or a group of variants.
std::string sound(const JsonReader& r) {
    std::string name = r.text();
    // Checked at loading because WeaponTemplate later takes the first variant of some of these
    // names, which needs at least one to exist.
    if (!SoundBank::standard().hasVariants(name))
        r.fail("no sound named \"" + name + "\" in the sound bank");
    return name;
}

// A shape not listed here counts as a gun, and readWeapon() then demands a "gun" block for it. A
// new melee shape has to be added here too.
bool isMelee(WeaponCatalog::Shape s) {
    using S = WeaponCatalog::Shape;
    return s == S::Club || s == S::Sword || s == S::Spear || s == S::Axe;
}

// Optional blocks that are left out keep the defaults of the Weapon struct. The shape and the
// "gun" block must agree: melee shapes may not have one, the others must.
WeaponCatalog::Weapon readWeapon(const JsonReader& w) {
    using S = WeaponCatalog::Shape;
    using F = WeaponCatalog::Fire;
    w.only({"name", "shape", "length", "mass", "colors", "attackForce", "hitCount", "hit", "blade",
            "pierce", "gun", "sounds"});
    WeaponCatalog::Weapon out;
    out.name = w.field("name").text();
    out.shape = choice<S>(w.field("shape"), {{"club", S::Club},
                                             {"sword", S::Sword},
                                             {"spear", S::Spear},
                                             {"axe", S::Axe},
                                             {"pistol", S::Pistol},
                                             {"burst", S::Burst},
                                             {"blaster", S::Blaster}});
    out.length = w.field("length").number(0.2f, 1.6f);
    out.mass = w.field("mass").number(0.2f, 3);
    JsonReader col = w.field("colors");
    col.only({"grip", "head"});
    out.grip = col.field("grip").color();
    out.head = col.field("head").color();
    out.attackForce = w.field("attackForce").number(0, 1);
    out.hitCount = w.field("hitCount").number(1, 100);
    // Read by hand, since damage() allows only the three parts and would refuse "speed" beside
    // them.
    JsonReader hit = w.field("hit");
    hit.only({"speed", "head", "body", "limb"});
    out.hitSpeed = hit.field("speed").number(0.5f, 100);
    out.hit = {hit.field("head").number(0, 500), hit.field("body").number(0, 500),
               hit.field("limb").number(0, 500)};
    if (w.has("blade")) {
        JsonReader b = w.field("blade");
        // Only a real JSON boolean passes: 1 or "true" in quotes is an error, and false means the
        // same as leaving the field out.
        if (!b.node().is_boolean()) b.fail("expected true or false");
        out.blade = b.node().get<bool>();
    }
    // The block's presence is what turns piercing on, and both of its numbers are then required.
    if (w.has("pierce")) {
        JsonReader p = w.field("pierce");
        p.only({"speed", "breakForce"});
        out.pierce = true;
        out.pierceSpeed = p.field("speed").number(0.5f, 100);
        out.breakForce = p.field("breakForce").number(1, 100000);
    }
    const bool melee = isMelee(out.shape);
    if (w.has("gun")) {
        JsonReader g = w.field("gun");
        if (melee) g.fail("a " + w.field("shape").text() + " is no gun");
        g.only({"fire", "fireRate", "recoil", "hitForce", "shot", "duration"});
        out.gun = true;
        WeaponCatalog::Gun& s = out.shooting;
        s.fire =
            choice<F>(g.field("fire"),
                      {{"single", F::Single}, {"burst", F::Burst}, {"continuous", F::Continuous}});
        s.fireRate = g.field("fireRate").number(0.02f, 5);
        s.recoil = g.field("recoil").number(0, 50);
        s.hitForce = g.field("hitForce").number(0, 500);
        s.shot = damage(g.field("shot"), 500);
        if (g.has("duration")) {
            // The fire mode has to be read before this, since it decides whether a duration is
            // forbidden or required. Single fire with "duration": 3 is refused, not ignored.
            if (s.fire != F::Continuous) g.field("duration").fail("only continuous fire lasts");
            s.duration = g.field("duration").number(0.1f, 30);
        } else if (s.fire == F::Continuous) {
            g.field("duration"); // fails: continuous fire needs one
        }
    } else if (!melee) {
        w.field("gun"); // fails: a gun's shape needs the gun's numbers
    }
    JsonReader snd = w.field("sounds");
    snd.only({"attack", "gun", "hitPlayer", "hitObject", "loop"});
    out.sounds.attack = sound(snd.field("attack"));
    // Names that are not read stay empty, and WeaponTemplate takes an empty loop to mean there is
    // no loop sound.
    if (out.gun) {
        out.sounds.gun = sound(snd.field("gun"));
        out.sounds.hitPlayer = sound(snd.field("hitPlayer"));
        out.sounds.hitObject = sound(snd.field("hitObject"));
        if (out.shooting.fire == F::Continuous) out.sounds.loop = sound(snd.field("loop"));
    }
    return out;
}

} // namespace

// Compares names exactly, in list order. The pointer leads into the weapons vector, so adding to
// that vector or destroying the catalogue can leave it dangling.
const WeaponCatalog::Weapon* WeaponCatalog::find(std::string_view name) const {
    for (const Weapon& w : weapons)
        if (w.name == name) return &w;
    return nullptr;
}

WeaponCatalog WeaponCatalog::parse(std::string_view text, const std::string& file) {
    nlohmann::json doc = parseJson(text, file);
    JsonReader top(doc, file, "", kWording);
    top.only({"weapons"});
    JsonReader list = top.field("weapons");
    std::size_t n = list.size();
    if (n == 0) list.fail("needs at least one weapon");
    WeaponCatalog c;
    for (std::size_t i = 0; i < n; ++i) {
        WeaponCatalog::Weapon w = readWeapon(list.at(i));
        // Looked up before the weapon is added, so it can only match an earlier one. If entries 0
        // and 2 share a name, the error points at weapons[2].name.
        if (c.find(w.name)) list.at(i).field("name").fail("\"" + w.name + "\" is used twice");
        c.weapons.push_back(std::move(w));
    }
    return c;
}

WeaponCatalog WeaponCatalog::load(const std::string& path) {
    return parse(readDataFile(path, "the weapon data file"), path);
}

// Loaded on the first call, and the reference stays good until the program ends. If loading
// throws, the static remains unset and the next call tries again.
const WeaponCatalog& WeaponCatalog::assets() {
    static const WeaponCatalog catalog = load(std::string(BK_ASSET_DIR) + "/weapons.json");
    return catalog;
}

} // namespace bk
