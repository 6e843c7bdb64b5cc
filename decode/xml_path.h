#pragma once

#include "decode/xml_tokenizer.h"
#include "decode/xml_tree.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// Element names match without regard to the case of the ASCII letters.
bool SameXmlName(std::string_view left, std::string_view right);

// One part of an element path: "Name[d]" with a single digit d selects the
// d-th element of that name among its siblings (0 selects none), "Name" the
// first.
struct TXmlPathStep {
    std::string_view Name;
    int Index = 1;
};

TXmlPathStep ParseXmlPathStep(std::string_view part);

// The parts of a path: the path trimmed, split at every "/", each part
// trimmed. An empty path has no parts.
class TXmlPathParts {
public:
    explicit TXmlPathParts(std::string_view path) : rest_(TrimXmlBlanks(path)) {
        done_ = rest_.empty();
    }

    // The next part and whether another one follows it.
    bool Next(std::string_view& part, bool& more) {
        if (done_)
            return false;
        const std::size_t slash = rest_.find('/');
        part = TrimXmlBlanks(rest_.substr(0, slash));
        more = slash != std::string_view::npos;
        if (more)
            rest_.remove_prefix(slash + 1);
        else
            done_ = true;
        return true;
    }

private:
    std::string_view rest_;
    bool done_ = false;
};

// Paths asked of many documents, split into their steps once and merged
// where their first steps agree (the root, "Versicherter/Person", ...): a
// tree of steps. Each step is looked up at most once per document, among the
// children of the element its parent step found; since a lookup depends on
// nothing but that element list and the step, every path yields what
// `TXMLDocument::GetValue` yields for it.
class TXmlPathSet {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The handle of the path, for `TXmlPathQuery::GetValue`.
    std::size_t Add(std::string_view path);

    struct TStep {
        std::string Name;
        int Index = 1;
        std::size_t Parent = kNone; // kNone: looked up among the top-level elements
        // The steps that follow this one in some path, as a list.
        std::size_t FirstFollower = kNone;
        std::size_t NextFollower = kNone;
    };

    const TStep& Step(std::size_t index) const { return steps_[index]; }
    std::size_t StepCount() const { return steps_.size(); }
    // The last step of a path, kNone for a path without steps.
    std::size_t LastStep(std::size_t path) const { return paths_[path].LastStep; }
    bool HasSeveralSteps(std::size_t path) const { return paths_[path].StepCount >= 2; }
    // The number of steps of the longest path.
    std::size_t Depth() const { return depth_; }

private:
    struct TPath {
        std::size_t LastStep = kNone;
        std::size_t StepCount = 0;
    };

    std::vector<TStep> steps_;
    std::size_t firstTopStep_ = kNone; // the list of first steps
    std::vector<TPath> paths_;
    std::size_t depth_ = 0;
};

// The paths of a set asked of one document.
class TXmlPathQuery {
public:
    TXmlPathQuery(const TXmlPathSet& paths, const TXmlTree& tree);

    // The value the path designates, entities replaced when the path has two
    // or more parts; "" when there is none.
    std::string GetValue(std::size_t path);

private:
    // The element a step found; kNone when there is none.
    std::size_t Resolve(std::size_t step);

    static constexpr std::size_t kNone = TXmlTree::kNone;
    static constexpr std::size_t kUnresolved = kNone - 1;

    const TXmlPathSet& paths_;
    const TXmlTree& tree_;
    // Per step of the set the element it found, followed by room for the
    // steps of one path being looked up: one allocation per document.
    std::vector<std::size_t> found_;
};

} // namespace orvena
