/*
 * Turns parsed JSON records into LevelData and DisplayData objects and refuses a record as a whole
 * at its first fault. The registered lambdas hand the path and document to a decoder, which fills
 * a fresh object through a RecordReader local to that call. The reader's ok flag is the state the
 * steps share: once a check fails it stays false, later steps are skipped or fall silent, and the
 * decoder returns nullptr, dropping the half-filled object. The order of the blocks therefore
 * decides which of several faults is reported.
 */
#include "game/core/GameAssetTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/assets/AssetStore.h"
#include "engine/core/Debug.h"
#include "game/core/DisplayData.h"
#include "game/core/LevelData.h"

using nlohmann::json;

namespace {

// Reads the fields of one record and reports the first fault with the path and the field.
class RecordReader {
public:
    // Keeps the path by reference and the kind as a bare pointer, so both must outlive the reader;
    // the decoders pass their own parameter and a literal.
    RecordReader(const char* kind, const std::string& path) : kind_(kind), path_(path) {}

    bool Ok() const { return ok_; }

    // Logs the first fault and stays quiet about later ones. The result is false in either case,
    // so a check can end with return Fail(...).
    bool Fail(const std::string& field, const std::string& problem) {
        if (ok_) Debug::LogError("{0} \"{1}\": field \"{2}\" {3}", kind_, path_, field, problem);
        ok_ = false;
        return false;
    }

    // The member `key` of `obj`; a fault (and nullptr) when it is missing and required.
    const json* Member(const json& obj, const std::string& field, const char* key,
                       bool required = true) {
        // On a value that is not an object, find gives end(), so a document that is a list is
        // reported as missing its first required field instead of throwing.
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(field, "is missing");
            return nullptr;
        }
        // Points into the document itself, so it is valid only while the document lives unchanged.
        return &*it;
    }

    // Accepts min to max inclusive and leaves out untouched on failure.
    bool Int(const json& v, const std::string& field, int64_t min, int64_t max, int64_t& out) {
        // A number written as 3.0 is stored as a float and refused, although its value is whole.
        if (!v.is_number_integer()) return Fail(field, "must be an integer");
        const bool isUnsigned = v.is_number_unsigned();
        // Large unsigned values are clamped before the cast, which would otherwise turn
        // 18446744073709551615 into -1 and let it pass as an empty map cell. Clamped to INT64_MAX,
        // it exceeds the maximum of every caller here, and the message still shows the original
        // number through dump().
        const int64_t value =
            isUnsigned
                ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), uint64_t(INT64_MAX)))
                : v.get<int64_t>();
        if (value < min || value > max) {
            return Fail(field, "must be from " + std::to_string(min) + " to " +
                                   std::to_string(max) + ", is " + v.dump());
        }
        out = value;
        return true;
    }
    bool Int32(const json& v, const std::string& field, int32_t& out) {
        int64_t value = 0;
        if (!Int(v, field, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                 value)) {
            return false;
        }
        out = static_cast<int32_t>(value);
        return true;
    }

    bool String(const json& v, const std::string& field, std::string& out) {
        if (!v.is_string()) return Fail(field, "must be a text");
        out = v.get<std::string>();
        return true;
    }

    template <typename E>
    bool Enum(const json& v, const std::string& field, std::optional<E> (*parse)(std::string_view),
              E& out) {
        if (!v.is_string()) return Fail(field, "must be a name");
        // The stored string is lent to the parser without a copy; get_ref would throw on another
        // type, so the is_string check must come first.
        auto value = parse(v.get_ref<const std::string&>());
        if (!value) return Fail(field, "has the unknown name " + v.dump());
        out = *value;
        return true;
    }

    bool Array(const json& v, const std::string& field) {
        return v.is_array() || Fail(field, "must be a list");
    }

private:
    const char* kind_;
    const std::string& path_;
    bool ok_ = true;
};

// Builds the zero-based field name used in messages: At("map", 3) gives map[3].
std::string At(const std::string& field, size_t i) {
    return field + "[" + std::to_string(i) + "]";
}

}  // namespace

std::shared_ptr<LevelData> DecodeLevelData(const std::string& path, const json& doc) {
    RecordReader r("Level record", path);
    auto level = std::make_shared<LevelData>();
    if (const json* v = r.Member(doc, "target", "target")) {
        r.Enum(*v, "target", &ParseTargetType, level->target);
    }
    if (const json* v = r.Member(doc, "limitCount", "limitCount"); v && r.Ok()) {
        int64_t count = 0;
        // The limit of 255 makes the narrowing lossless: 300 is refused rather than wrapping to
        // 44.
        if (r.Int(*v, "limitCount", 0, 255, count)) level->limitCount = static_cast<uint8_t>(count);
    }
    if (const json* v = r.Member(doc, "fixedColor", "fixedColor"); v && r.Ok()) {
        if (r.Array(*v, "fixedColor")) {
            // An empty list is accepted; the launcher then has no preset colours and draws from
            // the first ball on.
            level->fixedColor.resize(v->size());
            for (size_t i = 0; i < v->size() && r.Ok(); ++i) {
                r.Enum((*v)[i], At("fixedColor", i), &ParseItemColor, level->fixedColor[i]);
            }
        }
    }
    if (const json* v = r.Member(doc, "starScore", "starScore"); v && r.Ok()) {
        // The thresholds of one, two and three stars, each above the one before.
        if (r.Array(*v, "starScore")) {
            if (v->empty() || v->size() > 3) r.Fail("starScore", "must hold 1 to 3 scores");
            level->starScore.resize(v->size());
            // The least value the next score may have. Scores 1000 and 2000 move it from 1 to 1001
            // to 2001, so a repeated 2000 is refused. It is 64 bits wide so that adding 1 to the
            // largest int32 score cannot overflow.
            int64_t floor = 1;
            for (size_t i = 0; i < v->size() && r.Ok(); ++i) {
                int64_t score = 0;
                if (r.Int((*v)[i], At("starScore", i), floor, std::numeric_limits<int32_t>::max(),
                          score)) {
                    level->starScore[i] = static_cast<int32_t>(score);
                    floor = score + 1;
                }
            }
        }
    }
    if (const json* v = r.Member(doc, "map", "map"); v && r.Ok()) {
        if (r.Array(*v, "map")) {
            if (v->size() != LevelData::MapSize) {
                r.Fail("map", "must hold " + std::to_string(LevelData::MapSize) +
                                  " entries, holds " + std::to_string(v->size()));
            }
            // Does not run after a wrong length, which keeps i inside level->map, already sized to
            // MapSize by its initializer.
            for (size_t i = 0; i < v->size() && r.Ok(); ++i) {
                int64_t cell = 0;
                // The catalogue is not at hand here, so only the range is checked. An index that
                // names no kind still loads, and LevelRuntime skips it when counting pets and
                // colours.
                if (r.Int((*v)[i], At("map", i), -1, LevelData::MaxItemIndex, cell))
                    level->map[i] = static_cast<int32_t>(cell);
            }
        }
    }
    if (!r.Ok()) return nullptr;
    level->SetPath(path);
    return level;
}

std::shared_ptr<DisplayData> DecodeDisplayData(const std::string& path, const json& doc) {
    RecordReader r("Display record", path);
    auto display = std::make_shared<DisplayData>();

    if (const json* items = r.Member(doc, "Items", "Items"); items && r.Array(*items, "Items")) {
        // Sized once before the loop, so the reference taken to each element stays valid while it
        // is filled.
        display->Items.resize(items->size());
        for (size_t i = 0; i < items->size() && r.Ok(); ++i) {
            const json& e = (*items)[i];
            const std::string field = At("Items", i);
            if (!e.is_object()) {
                r.Fail(field, "must be an object");
                break;
            }
            ItemKind& kind = display->Items[i];
            if (const json* v = r.Member(e, field + ".sprite", "sprite"))
                r.String(*v, field + ".sprite", kind.sprite);
            if (const json* v = r.Member(e, field + ".effect", "effect", false); v && r.Ok()) {
                // An explicit null counts as absent and leaves the default effect.
                if (!v->is_null()) r.String(*v, field + ".effect", kind.effect);
            }
            if (const json* v = r.Member(e, field + ".color", "color"); v && r.Ok())
                r.Enum(*v, field + ".color", &ParseItemColor, kind.color);
            if (const json* v = r.Member(e, field + ".itemType", "itemType"); v && r.Ok())
                r.Enum(*v, field + ".itemType", &ParseItemTypes, kind.itemType);
            // Needs itemType to be read already, since it decides whether nextIndex is required.
            // Other kinds may carry the field too, but it must then still be an int32.
            const bool isChange = kind.itemType == ItemTypes::Change;
            if (const json* v = r.Member(e, field + ".nextIndex", "nextIndex", isChange);
                v && r.Ok()) {
                r.Int32(*v, field + ".nextIndex", kind.nextIndex);
            }
        }
        // A change that leads nowhere would leave a ball that never turns; catch it here.
        for (size_t i = 0; i < display->Items.size() && r.Ok(); ++i) {
            const ItemKind& kind = display->Items[i];
            // Checked only after the whole list is loaded, because nextIndex may point forward, as
            // when item 0 turns into item 5.
            if (kind.itemType == ItemTypes::Change && !display->GetItemKind(kind.nextIndex)) {
                r.Fail(At("Items", i) + ".nextIndex",
                       "must index Items (0 to " + std::to_string(display->Items.size() - 1) +
                           "), is " + std::to_string(kind.nextIndex));
            }
        }
    }

    if (const json* infos = r.Member(doc, "ColorInfos", "ColorInfos");
        infos && r.Ok() && r.Array(*infos, "ColorInfos")) {
        display->ColorInfos.resize(infos->size());
        for (size_t i = 0; i < infos->size() && r.Ok(); ++i) {
            const json& e = (*infos)[i];
            const std::string field = At("ColorInfos", i);
            if (!e.is_object()) {
                r.Fail(field, "must be an object");
                break;
            }
            ColorConfig& info = display->ColorInfos[i];
            if (const json* v = r.Member(e, field + ".id", "id"))
                r.Enum(*v, field + ".id", &ParseItemColor, info.id);
            if (const json* v = r.Member(e, field + ".color", "color"); v && r.Ok()) {
                bool good = v->is_array() && v->size() == 4;
                for (size_t c = 0; good && c < 4; ++c) {
                    // The type test comes first because get<double> throws on a non-number. Whole
                    // numbers 0 and 1 pass as well, and the loop stops at the first bad channel.
                    good = (*v)[c].is_number() && (*v)[c].get<double>() >= 0 &&
                           (*v)[c].get<double>() <= 1;
                }
                if (!good) {
                    r.Fail(field + ".color", "must be four numbers from 0 to 1 (r, g, b, a)");
                } else {
                    info.color = Color((*v)[0].get<float>(), (*v)[1].get<float>(),
                                       (*v)[2].get<float>(), (*v)[3].get<float>());
                }
            }
        }
    }

    // Pairs each JSON key with the member it fills, so one loop reads them all; a further required
    // text field needs just another entry.
    const std::pair<const char*, std::string DisplayData::*> templates[] = {
        {"DestoryEffect", &DisplayData::DestoryEffect}, {"FallEffect", &DisplayData::FallEffect},
        {"PowerEffect", &DisplayData::PowerEffect},     {"BallPrefab", &DisplayData::BallPrefab},
        {"ScorePopup", &DisplayData::ScorePopup},       {"BatPrefab", &DisplayData::BatPrefab},
    };
    for (const auto& [key, member] : templates) {
        if (!r.Ok()) break;
        if (const json* v = r.Member(doc, key, key)) r.String(*v, key, display.get()->*member);
    }

    if (!r.Ok()) return nullptr;
    display->SetPath(path);
    return display;
}

void RegisterGameAssetTypes() {
    auto& store = AssetStore::Instance();
    // A nullptr from the decoder passes through the cast unchanged, so a refused record reaches
    // the store as a null asset.
    store.RegisterRecordType("LevelData", [](const std::string& path, const json& doc) {
        return std::static_pointer_cast<Asset>(DecodeLevelData(path, doc));
    });
    store.RegisterRecordType("DisplayData", [](const std::string& path, const json& doc) {
        return std::static_pointer_cast<Asset>(DecodeDisplayData(path, doc));
    });
}
