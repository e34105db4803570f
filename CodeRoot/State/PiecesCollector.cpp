/*
 * Keeps a count towards a need and turns it into a one-time completion. addPieces() fills the
 * count and returns the excess; refreshByNeeded() starts again from zero with a new need, while
 * changeNeeded() keeps the count and may complete it. Completing also sets have to need, and only
 * refreshByNeeded() or readJson() can clear the completed flag.
 */
#include "State/PiecesCollector.h"

int64_t PiecesCollector::addPieces(int64_t n) {
    if (completed) return n;
    // Unsigned sums: counts from a damaged save wrap instead of overflowing.
    uint64_t sum = static_cast<uint64_t>(have) + static_cast<uint64_t>(n);
    have = static_cast<int64_t>(sum);
    if (static_cast<int32_t>(have) < static_cast<int32_t>(need)) return 0;
    completed = true;
    have = need;
    // With 8 of 10, adding 5 gives a sum of 13: have becomes 10 and 3 is returned. sum still holds
    // the full total, as have was already cut.
    return static_cast<int32_t>(static_cast<uint32_t>(sum - static_cast<uint64_t>(need)));
}

void PiecesCollector::changeNeeded(int64_t n) {
    need = n;
    if (have >= need) {
        completed = true;
        have = need;
    }
    // A counter that was already complete stays so when the need rises: 10 of 10 becomes 20 of 20.
    if (completed) have = need;
}

void PiecesCollector::refreshByNeeded(int64_t n) {
    completed = false;
    have = 0;
    need = n;
}

float PiecesCollector::getProgress() const {
    if (need <= 0) return 0.0f;
    return static_cast<float>(have) / static_cast<float>(need);
}

std::string PiecesCollector::gerStrProgress() const {
    return std::to_string(static_cast<int32_t>(have)) + "/" + std::to_string(static_cast<int32_t>(need));
}

void PiecesCollector::readJson(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsObject()) return;
    const auto& v = it->value;
    if (auto m = v.FindMember("have"); m != v.MemberEnd() && m->value.IsInt64()) have = m->value.GetInt64();
    if (auto m = v.FindMember("need"); m != v.MemberEnd() && m->value.IsInt64()) need = m->value.GetInt64();
    if (auto m = v.FindMember("completed"); m != v.MemberEnd() && m->value.IsInt())
        completed = m->value.GetInt() != 0;
}

void PiecesCollector::writeJson(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator,
                                const char* key) const {
    rapidjson::Value v(rapidjson::kObjectType);
    v.AddMember("have", have, allocator);
    v.AddMember("need", need, allocator);
    v.AddMember("completed", completed ? 1 : 0, allocator);
    object.AddMember(rapidjson::Value(key, allocator), v, allocator);
}
