#include "content/FighterCatalog.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace bk {

namespace {

using nlohmann::json;

// Walks the document keeping the path of the field in hand, so every fault
// names the file and the field.
class Reader {
public:
    Reader(const json& node, std::string file, std::string path)
        : node_(node), file_(std::move(file)), path_(std::move(path)) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(file_ + ": " + (path_.empty() ? "top level" : path_) + ": " +
                                 what);
    }

    Reader field(const std::string& key) const {
        if (!node_.is_object()) fail("expected an object");
        auto it = node_.find(key);
        std::string p = path_.empty() ? key : path_ + "." + key;
        if (it == node_.end()) Reader(node_, file_, p).fail("missing");
        return Reader(*it, file_, p);
    }
    bool has(const std::string& key) const { return node_.is_object() && node_.contains(key); }

    std::size_t size() const {
        if (!node_.is_array()) fail("expected an array");
        return node_.size();
    }
    // Fails on a field that is not among the known ones, so a misspelt
    // optional field is caught rather than silently left at its default.
    void only(std::initializer_list<const char*> known) const {
        if (!node_.is_object()) fail("expected an object");
        for (auto it = node_.begin(); it != node_.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) Reader(*it, file_, path_ + "." + it.key()).fail("unknown field");
        }
    }

    Reader at(std::size_t i) const {
        return Reader(node_.at(i), file_, path_ + "[" + std::to_string(i) + "]");
    }

    float number(float lo, float hi) const {
        if (!node_.is_number()) fail("expected a number");
        double v = node_.get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream s;
            s << "expected a number from " << lo << " to " << hi << ", got " << v;
            fail(s.str());
        }
        return float(v);
    }

    std::string text() const {
        if (!node_.is_string()) fail("expected a text");
        std::string s = node_.get<std::string>();
        if (s.empty()) fail("must not be empty");
        return s;
    }

    // "#rrggbb", as a colour picker writes it.
    Vec3 color() const {
        if (!node_.is_string()) fail("expected a colour such as \"#d64541\"");
        std::string s = node_.get<std::string>();
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        bool ok = s.size() == 7 && s[0] == '#';
        for (std::size_t i = 1; ok && i < 7; ++i) ok = hex(s[i]) >= 0;
        if (!ok) fail("expected a colour such as \"#d64541\", got \"" + s + "\"");
        Vec3 c;
        for (int i = 0; i < 3; ++i)
            c[i] = float(hex(s[1 + 2 * i]) * 16 + hex(s[2 + 2 * i])) / 255.0f;
        return c;
    }

    Vec3 euler3(float limit) const {
        if (size() != 3) fail("expected three angles [x, y, z] in degrees");
        return {at(0).number(-limit, limit), at(1).number(-limit, limit),
                at(2).number(-limit, limit)};
    }

private:
    const json& node_;
    std::string file_;
    std::string path_;
};

FighterCatalog::Joint readJoint(const Reader& r) {
    FighterCatalog::Joint j;
    Reader twist = r.field("twist");
    if (twist.size() != 2) twist.fail("expected [low, high] in degrees");
    j.twistLow = twist.at(0).number(-180, 180);
    j.twistHigh = twist.at(1).number(-180, 180);
    if (j.twistLow > j.twistHigh) twist.fail("low must not be above high");
    Reader swing = r.field("swing");
    if (swing.size() != 2) swing.fail("expected [y, z] half-widths in degrees");
    j.swingY = swing.at(0).number(0, 180);
    j.swingZ = swing.at(1).number(0, 180);
    j.rest = r.field("rest").euler3(180);
    return j;
}

std::vector<FighterCatalog::Entry> readList(const Reader& match, const char* name,
                                            const FighterCatalog& c) {
    Reader list = match.field(name);
    std::size_t n = list.size();
    if (n == 0) list.fail("needs at least one fighter");
    std::vector<FighterCatalog::Entry> out;
    for (std::size_t i = 0; i < n; ++i) {
        Reader e = list.at(i);
        e.only({"fighter", "stats"});
        FighterCatalog::Entry entry;
        entry.fighter = e.field("fighter").text();
        if (!c.find(entry.fighter))
            e.field("fighter").fail("no fighter named \"" + entry.fighter + "\" in fighters");
        Reader stats = e.field("stats");
        std::size_t m = stats.size();
        if (m == 0) stats.fail("needs at least one stat set");
        for (std::size_t k = 0; k < m; ++k) {
            Reader s = stats.at(k);
            s.only({"bonusDmg", "bonusHp"});
            CharacterStats cs;
            cs.bonusDmg = s.field("bonusDmg").number(-20, 100);
            cs.bonusHp = s.field("bonusHp").number(-90, 1000);
            entry.stats.push_back(std::move(cs));
        }
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace

const FighterCatalog::Look* FighterCatalog::find(std::string_view name) const {
    for (const Look& l : fighters)
        if (l.name == name) return &l;
    return nullptr;
}

FighterCatalog FighterCatalog::parse(std::string_view text, const std::string& file) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded())
        throw std::runtime_error(file + ": not valid JSON; check commas, quotes and brackets");
    Reader top(doc, file, "");
    FighterCatalog c;

    Reader rig = top.field("rig");
    Reader m = rig.field("masses");
    c.rig.rootMass = m.field("root").number(0.5f, 100);
    c.rig.bodyLowerMass = m.field("bodyLower").number(0.5f, 100);
    c.rig.bodyUpperMass = m.field("bodyUpper").number(0.5f, 100);
    c.rig.headMass = m.field("head").number(0.5f, 100);
    c.rig.armMass = m.field("arm").number(0.1f, 50);
    c.rig.handMass = m.field("hand").number(0.1f, 50);
    c.rig.legMass = m.field("leg").number(0.5f, 100);
    c.rig.footMass = m.field("foot").number(0.5f, 100);
    Reader j = rig.field("joints");
    c.rig.bodyLower = readJoint(j.field("bodyLower"));
    c.rig.bodyUpper = readJoint(j.field("bodyUpper"));
    c.rig.head = readJoint(j.field("head"));
    c.rig.arm = readJoint(j.field("arm"));
    c.rig.hand = readJoint(j.field("hand"));
    c.rig.leg = readJoint(j.field("leg"));
    c.rig.foot = readJoint(j.field("foot"));

    Reader list = top.field("fighters");
    std::size_t n = list.size();
    if (n == 0) list.fail("needs at least one fighter");
    for (std::size_t i = 0; i < n; ++i) {
        Reader f = list.at(i);
        Look look;
        look.name = f.field("name").text();
        if (c.find(look.name)) f.field("name").fail("\"" + look.name + "\" is used twice");
        look.height = f.field("height").number(1.4f, 2.3f);
        look.build = f.field("build").number(0.7f, 1.4f);
        Reader col = f.field("colors");
        look.skin = col.field("skin").color();
        look.hair = col.field("hair").color();
        look.shirt = col.field("shirt").color();
        look.pants = col.field("pants").color();
        look.shoes = col.field("shoes").color();
        if (f.has("mass")) look.mass = f.field("mass").number(0.6f, 2.0f);
        c.fighters.push_back(std::move(look));
    }

    Reader match = top.field("match");
    match.only({"playerList", "enemyListNormal", "enemyList", "bossList"});
    c.match.playerList = readList(match, "playerList", c);
    c.match.enemyListNormal = readList(match, "enemyListNormal", c);
    c.match.enemyList = readList(match, "enemyList", c);
    c.match.bossList = readList(match, "bossList", c);
    return c;
}

FighterCatalog FighterCatalog::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read; the fighter data file is missing");
    std::ostringstream s;
    s << in.rdbuf();
    return parse(s.str(), path);
}

const FighterCatalog& FighterCatalog::assets() {
    static const FighterCatalog catalog = load(std::string(BK_ASSET_DIR) + "/fighters.json");
    return catalog;
}

} // namespace bk
