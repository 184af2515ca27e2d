/*
 * Reads the fighter data JSON into a FighterCatalog, checking keys, ranges and cross-references as
 * it goes. The order of parse matters: the rig is read first, then the fighters, then the match
 * lists, because readList looks names up among the fighters already stored. A bad value ends the
 * load through fail, so a catalog is returned whole or not at all. load feeds parse from disk, and
 * assets keeps one shared result.
 */
#include "content/FighterCatalog.h"

#include <nlohmann/json.hpp>

#include "content/JsonReader.h"
#include "content/WeaponCatalog.h"
#include "content/WeaponTemplate.h"
#include "platform/core/Printable.h"

namespace bk {

namespace {

constexpr JsonWording kWording{"an array", false};

// Takes exactly three numbers, each within plus or minus limit, which is inclusive of neither
// wrapping nor clamping: with limit 180, an angle of 190 is refused rather than turned into -170.
Vec3 euler3(const JsonReader& r, float limit) {
    if (r.size() != 3) r.fail("expected three angles [x, y, z] in degrees");
    return {r.at(0).number(-limit, limit), r.at(1).number(-limit, limit),
            r.at(2).number(-limit, limit)};
}

// The twist has separate low and high ends, while each swing is one half-width used on both sides
// of zero, hence its range of 0 to 180. The rest pose is checked only against ±180, not against
// the joint's own twist and swing limits.
FighterCatalog::Joint readJoint(const JsonReader& r) {
    r.only({"twist", "swing", "rest"});
    FighterCatalog::Joint j;
    JsonReader twist = r.field("twist");
    if (twist.size() != 2) twist.fail("expected [low, high] in degrees");
    j.twistLow = twist.at(0).number(-180, 180);
    j.twistHigh = twist.at(1).number(-180, 180);
    // Equal ends pass: [-20, 45] and [10, 10] are accepted, [45, -20] is not.
    if (j.twistLow > j.twistHigh) twist.fail("low must not be above high");
    JsonReader swing = r.field("swing");
    if (swing.size() != 2) swing.fail("expected [y, z] half-widths in degrees");
    j.swingY = swing.at(0).number(0, 180);
    j.swingZ = swing.at(1).number(0, 180);
    j.rest = euler3(r.field("rest"), 180);
    return j;
}

// Needs c.fighters filled beforehand, since an entry may only name a look already in it. The entry
// keeps the name rather than a pointer, so it stays good when the catalog is moved.
std::vector<FighterCatalog::Entry> readList(const JsonReader& match, const char* name,
                                            const FighterCatalog& c) {
    JsonReader list = match.field(name);
    std::size_t n = list.size();
    if (n == 0) list.fail("needs at least one fighter");
    std::vector<FighterCatalog::Entry> out;
    for (std::size_t i = 0; i < n; ++i) {
        JsonReader e = list.at(i);
        e.only({"fighter", "stats"});
        FighterCatalog::Entry entry;
        entry.fighter = e.field("fighter").text();
        if (!c.find(entry.fighter))
            e.field("fighter").fail("no fighter named " + Printable::quoted(entry.fighter) +
                                    " in fighters");
        JsonReader stats = e.field("stats");
        std::size_t m = stats.size();
        if (m == 0) stats.fail("needs at least one stat set");
        for (std::size_t k = 0; k < m; ++k) {
            JsonReader s = stats.at(k);
            s.only({"bonusDmg", "bonusHp", "starterWeapon"});
            CharacterStats cs;
            cs.bonusDmg = s.field("bonusDmg").number(-20, 100);
            cs.bonusHp = s.field("bonusHp").number(-90, 1000);
            // Without this key the stat set keeps the starterWeapon that CharacterStats begins
            // with.
            if (s.has("starterWeapon")) {
                JsonReader sw = s.field("starterWeapon");
                std::string name = sw.text();
                // The name is resolved against the shared weapon catalog even when parse is given
                // other text. Dereferencing w below relies on fail throwing.
                const WeaponCatalog::Weapon* w = WeaponCatalog::assets().find(name);
                if (!w) sw.fail("no weapon named \"" + name + "\" in weapons.json");
                cs.starterWeapon = WeaponTemplate::make(*w);
            }
            entry.stats.push_back(std::move(cs));
        }
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace

// The pointer leads into the fighters vector, so adding a look or destroying the catalog can leave
// it dangling.
const FighterCatalog::Look* FighterCatalog::find(std::string_view name) const {
    for (const Look& l : fighters)
        if (l.name == name) return &l;
    return nullptr;
}

FighterCatalog FighterCatalog::parse(std::string_view text, const std::string& file) {
    nlohmann::json doc = parseJson(text, file);
    JsonReader top(doc, file, "", kWording);
    top.only({"rig", "fighters", "match"});
    FighterCatalog c;

    JsonReader rig = top.field("rig");
    rig.only({"masses", "joints", "noInputMotion"});
    JsonReader m = rig.field("masses");
    // Optional: when absent, the false set in Rig stands.
    if (rig.has("noInputMotion")) c.rig.noInputMotion = rig.field("noInputMotion").boolean();
    m.only({"root", "bodyLower", "bodyUpper", "head", "arm", "hand", "leg", "foot"});
    c.rig.rootMass = m.field("root").number(0.5f, 100);
    c.rig.bodyLowerMass = m.field("bodyLower").number(0.5f, 100);
    c.rig.bodyUpperMass = m.field("bodyUpper").number(0.5f, 100);
    c.rig.headMass = m.field("head").number(0.5f, 100);
    c.rig.armMass = m.field("arm").number(0.1f, 50);
    c.rig.handMass = m.field("hand").number(0.1f, 50);
    c.rig.legMass = m.field("leg").number(0.5f, 100);
    c.rig.footMass = m.field("foot").number(0.5f, 100);
    JsonReader j = rig.field("joints");
    j.only({"bodyLower", "bodyUpper", "head", "arm", "hand", "leg", "foot"});
    c.rig.bodyLower = readJoint(j.field("bodyLower"));
    c.rig.bodyUpper = readJoint(j.field("bodyUpper"));
    c.rig.head = readJoint(j.field("head"));
    c.rig.arm = readJoint(j.field("arm"));
    c.rig.hand = readJoint(j.field("hand"));
    c.rig.leg = readJoint(j.field("leg"));
    c.rig.foot = readJoint(j.field("foot"));

    JsonReader list = top.field("fighters");
    std::size_t n = list.size();
    if (n == 0) list.fail("needs at least one fighter");
    for (std::size_t i = 0; i < n; ++i) {
        JsonReader f = list.at(i);
        f.only({"name", "height", "build", "colors", "mass"});
        Look look;
        look.name = f.field("name").text();
        // Looked up before this look is stored, so it can't match itself; the second of two equal
        // names is the one reported.
        if (c.find(look.name))
            f.field("name").fail(Printable::quoted(look.name) + " is used twice");
        look.height = f.field("height").number(1.4f, 2.3f);
        look.build = f.field("build").number(0.7f, 1.4f);
        JsonReader col = f.field("colors");
        col.only({"skin", "hair", "shirt", "pants", "shoes"});
        look.skin = col.field("skin").color();
        look.hair = col.field("hair").color();
        look.shirt = col.field("shirt").color();
        look.pants = col.field("pants").color();
        look.shoes = col.field("shoes").color();
        if (f.has("mass")) look.mass = f.field("mass").number(0.6f, 2.0f);
        c.fighters.push_back(std::move(look));
    }

    JsonReader match = top.field("match");
    match.only({"playerList", "enemyListNormal", "enemyList", "bossList"});
    // Read last, once all looks are in c.
    c.match.playerList = readList(match, "playerList", c);
    c.match.enemyListNormal = readList(match, "enemyListNormal", c);
    c.match.enemyList = readList(match, "enemyList", c);
    c.match.bossList = readList(match, "bossList", c);
    return c;
}

FighterCatalog FighterCatalog::load(const std::string& path) {
    return parse(readDataFile(path, "the fighter data file"), path);
}

// Loaded on the first call. If that load throws, the static stays unset and the next call tries
// again.
const FighterCatalog& FighterCatalog::assets() {
    static const FighterCatalog catalog = load(std::string(BK_ASSET_DIR) + "/fighters.json");
    return catalog;
}

} // namespace bk
