/*
 * Matches element names and path parts, merges paths into a shared tree of steps, and answers
 * those paths against one flat tree. Add reuses a step only when the parent, name and index all
 * agree. A query caches the element each step found and resolves any missing ancestors before the
 * step itself.
 */
#include "decode/xml_path.h"

#include "decode/xml.h"

#include <algorithm>
#include <cstddef>

namespace orvena {

namespace {

char AsciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

} // namespace

bool SameXmlName(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    // Documents spell their names as the paths do, so one block compare
    // settles nearly every match before the byte-wise comparison.
    if (left == right)
        return true;
    for (std::size_t index = 0; index < left.size(); ++index) {
        if (AsciiLower(left[index]) != AsciiLower(right[index]))
            return false;
    }
    return true;
}

TXmlPathStep ParseXmlPathStep(std::string_view part) {
    const std::size_t size = part.size();
    // Only a single digit in brackets counts: "Name[3]" gives ("Name", 3), while "Name[12]" stays
    // whole with index 1.
    if (size >= 3 && part[size - 1] == ']' && part[size - 3] == '[' && part[size - 2] >= '0' &&
        part[size - 2] <= '9')
        return {part.substr(0, size - 3), part[size - 2] - '0'};
    return {part, 1};
}

std::size_t TXmlPathSet::Add(std::string_view path) {
    TXmlPathParts parts(path);
    std::string_view part;
    bool more = false;
    TPath added;
    while (parts.Next(part, more)) {
        const TXmlPathStep step = ParseXmlPathStep(part);
        // Searches the first steps when nothing has been added yet, and otherwise the followers of
        // the step just added.
        std::size_t& first =
            added.LastStep == kNone ? firstTopStep_ : steps_[added.LastStep].FirstFollower;
        std::size_t existing = first;
        // Names compare exactly here, so "a" and "A" become separate steps, even though lookups
        // treat them alike.
        while (existing != kNone &&
               !(steps_[existing].Index == step.Index && steps_[existing].Name == step.Name))
            existing = steps_[existing].NextFollower;
        if (existing == kNone) {
            existing = steps_.size();
            // `first` refers into steps_, so it is updated before steps_ grows.
            const std::size_t next = first;
            // The new step becomes the head of the list, and its NextFollower keeps the old head.
            first = existing;
            steps_.push_back({std::string(step.Name), step.Index, added.LastStep, kNone, next});
        }
        added.LastStep = existing;
        ++added.StepCount;
    }
    paths_.push_back(added);
    depth_ = std::max(depth_, added.StepCount);
    return paths_.size() - 1;
}

TXmlPathQuery::TXmlPathQuery(const TXmlPathSet& paths, const TXmlTree& tree)
    : paths_(paths), tree_(tree), found_(paths.StepCount() + paths.Depth(), kUnresolved) {}

std::size_t TXmlPathQuery::Resolve(std::size_t step) {
    // The step and those of its ancestors not yet looked up, deepest first.
    const auto chain = found_.begin() + static_cast<std::ptrdiff_t>(paths_.StepCount());
    auto chainEnd = chain;
    for (std::size_t open = step; open != TXmlPathSet::kNone && found_[open] == kUnresolved;
         open = paths_.Step(open).Parent)
        *chainEnd++ = open;
    // The chain is popped shallowest first, so each parent is resolved before its child; once a
    // parent finds nothing, every step below it gets kNone.
    while (chainEnd != chain) {
        const std::size_t open = *--chainEnd;
        const TXmlPathSet::TStep& wanted = paths_.Step(open);
        std::size_t candidate = tree_.FirstRoot();
        if (wanted.Parent != TXmlPathSet::kNone) {
            const std::size_t parent = found_[wanted.Parent];
            candidate = parent == kNone ? kNone : tree_.Node(parent).FirstChild;
        }
        std::size_t found = kNone;
        int count = 0;
        for (; candidate != kNone; candidate = tree_.Node(candidate).NextSibling) {
            const std::string_view name = tree_.Node(candidate).Name;
            // Most siblings differ in length already.
            if (name.size() == wanted.Name.size() && SameXmlName(name, wanted.Name) &&
                ++count == wanted.Index) {
                found = candidate;
                break;
            }
        }
        found_[open] = found;
    }
    return found_[step];
}

std::string TXmlPathQuery::GetValue(std::size_t path) {
    const std::size_t last = paths_.LastStep(path);
    if (last == TXmlPathSet::kNone)
        return {};
    const std::size_t found = Resolve(last);
    if (found == kNone)
        return {};
    const std::string_view value = tree_.Node(found).Value;
    return paths_.HasSeveralSteps(path) ? DecodeEntities(value) : std::string(value);
}

} // namespace orvena
