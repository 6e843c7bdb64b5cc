#pragma once

// The one parser of the XML reader, shared by the tree of owned strings
// (`TXMLDocument`) and the flat tree the eGK readers query (`TXmlTree`):
// each hands it a store that keeps the elements its own way.

#include "decode/byte_string.h"
#include "decode/xml_tokenizer.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace orvena {

// The text after the declaration, trimmed; false when the text does not
// start with one (blanks around the text ignored).
bool XmlDocumentBody(ByteView text, std::string_view& body);

// Runs the sequence state machine over the tokens of a body without
// recursion: the open sequences live on an explicit stack. The store is told
// of every element once it is complete, or when its children begin:
//   TStore::TSequence   what the store keeps for each open sequence
//   TopLevel()          the sequence of the top-level elements
//   Add(sequence, name, value)
//   AddWithChildren(sequence, name) -> the sequence of its children
//   Close(sequence)     a child sequence is complete; also, innermost first,
//                       for every sequence still open when parsing stops
// Names and values are views into the body; values are trimmed but still
// hold their bytes below 0x20.
template <class TStore>
bool ParseXmlElements(std::string_view body, TStore& store);

namespace xml_parse {

enum class TSequenceState { BetweenElements, AfterStartTag, AfterText };

template <class TSequence>
struct TOpenSequence {
    TSequenceState State;
    std::string_view PendingName;
    std::string_view PendingText;
    TSequence Storage;
};

template <class TStore>
bool RunStateMachine(std::string_view body, TStore& store,
                     std::vector<TOpenSequence<typename TStore::TSequence>>& open) {
    TXmlTokenizer tokenizer(body);
    TXmlToken token;
    while (true) {
        if (!tokenizer.Next(token))
            return false;
        auto& sequence = open.back();
        const bool topLevelSequence = open.size() == 1;
        switch (sequence.State) {
        case TSequenceState::BetweenElements:
            switch (token.Kind) {
            case TXmlTokenKind::StartTag:
                sequence.PendingName = token.Value;
                sequence.State = TSequenceState::AfterStartTag;
                break;
            case TXmlTokenKind::EndOfInput:
                return topLevelSequence;
            case TXmlTokenKind::EndTag:
                // The parent's end tag.
                if (topLevelSequence)
                    return false;
                store.Close(sequence.Storage);
                open.pop_back();
                break;
            case TXmlTokenKind::Text:
                return false;
            }
            break;
        case TSequenceState::AfterStartTag:
            switch (token.Kind) {
            case TXmlTokenKind::Text:
                sequence.PendingText = token.Value;
                sequence.State = TSequenceState::AfterText;
                break;
            case TXmlTokenKind::StartTag: {
                sequence.State = TSequenceState::BetweenElements;
                auto children = store.AddWithChildren(sequence.Storage, sequence.PendingName);
                // `sequence` may move when the stack grows.
                open.push_back({TSequenceState::AfterStartTag, token.Value, {}, children});
                break;
            }
            case TXmlTokenKind::EndTag:
                store.Add(sequence.Storage, sequence.PendingName, {});
                sequence.State = TSequenceState::BetweenElements;
                break;
            case TXmlTokenKind::EndOfInput:
                return false;
            }
            break;
        case TSequenceState::AfterText:
            switch (token.Kind) {
            case TXmlTokenKind::EndTag:
                store.Add(sequence.Storage, sequence.PendingName, sequence.PendingText);
                sequence.State = TSequenceState::BetweenElements;
                break;
            case TXmlTokenKind::StartTag:
            case TXmlTokenKind::Text:
                // Mixed content is not supported: what follows a leaf's text
                // up to the next end tag is skipped.
                break;
            case TXmlTokenKind::EndOfInput:
                return false;
            }
            break;
        }
    }
}

} // namespace xml_parse

template <class TStore>
bool ParseXmlElements(std::string_view body, TStore& store) {
    std::vector<xml_parse::TOpenSequence<typename TStore::TSequence>> open;
    // Card documents nest a handful of levels deep.
    open.reserve(16);
    open.push_back({xml_parse::TSequenceState::BetweenElements, {}, {}, store.TopLevel()});
    const bool parsed = xml_parse::RunStateMachine(body, store, open);
    while (open.size() > 1) {
        store.Close(open.back().Storage);
        open.pop_back();
    }
    return parsed;
}

} // namespace orvena
