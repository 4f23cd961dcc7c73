/*
 * Turns wanted child states into splices against the unchanged text of one region. Apply sorts
 * each difference into a removal, a new value or an insertion; insertions are gathered and placed
 * last, when it is known which siblings go away. The region is never altered, so offsets stay
 * valid however many edits are added to the shared output list. Splices at the same offset are
 * listed in the order their text must appear.
 */
#include "engine/spreadsheetml/element_editor.h"

#include <algorithm>

#include "engine/ooxml/start_tag.h"
#include "engine/spreadsheetml/namespaces.h"

namespace engine::spreadsheetml {

namespace {

// -1 marks a name that the order does not list, which then takes no part in placing.
std::ptrdiff_t Rank(std::span<const std::string_view> order, std::string_view name) {
    const auto it = std::find(order.begin(), order.end(), name);
    return it == order.end() ? -1 : it - order.begin();
}

}  // namespace

NewElement ElementEditor::Named(std::string_view prefix, std::string_view name, std::string text) {
    NewElement e;
    e.name = prefix.empty() ? std::string(name) : std::string(prefix) + ":" + std::string(name);
    e.text = std::move(text);
    return e;
}

// The blanks before the region's root are not part of its text, so they come from the stored copy.
std::string_view ElementEditor::Indent(const Element& e) const {
    return e.start == region_.element.start ? std::string_view(region_.blanks) : region_.BlanksBefore(e.start);
}

void ElementEditor::Apply(const Element& parent, const std::vector<NamedState>& before,
                          const std::vector<NamedState>& after, std::span<const std::string_view> order,
                          std::vector<std::pair<std::string_view, NewElement>> extra) {
    std::vector<const Element*> removed;
    std::vector<NewElement> inserts;
    std::vector<std::string_view> names;
    for (const NamedState& a : after) {
        const NamedState* b = Find(before, a.name);
        if (b && b->value == a.value) continue;
        // Only the first match gets a new value; removal below goes through all of them.
        const Element* existing = parent.Child(a.name);
        if (!a.value) {
            // Every copy: a second <Selected/> would still select the sheet.
            for (const Element& c : parent.children) {
                if (c.ns != kExcelNs || c.local != a.name) continue;
                Remove(c);
                removed.push_back(&c);
            }
        } else if (existing) {
            Set(*existing, *a.value);
        } else {
            inserts.push_back(Named(parent.prefix, a.name, *a.value));
            names.push_back(a.name);
        }
    }
    for (auto& [name, element] : extra) {
        inserts.push_back(std::move(element));
        names.push_back(name);
    }
    // Called after the loop because a removed child must not serve as a neighbour for a new one.
    if (!inserts.empty()) Insert(parent, std::move(inserts), std::move(names), order, removed);
}

void ElementEditor::Set(const Element& e, const std::string& value) {
    // An element that is there is enough for a flag, whatever it holds.
    if (value.empty()) return;
    if (e.SelfClosing()) {
        // Turns <A/> with the value 5 into <A>5</A>, keeping the tag's attributes.
        const ooxml::StartTag tag{std::string(region_.Bytes(e.start, e.startLength))};
        out_.push_back({e.start, e.Stop() - e.start, tag.OpenText() + value + "</" + e.QName() + ">"});
    } else if (region_.Inner(e) != value) {
        // Replaces just what lies between the tags, and only if it differs, so both tags keep
        // their bytes.
        const std::uint64_t from = e.start + e.startLength;
        out_.push_back({from, e.end - from, value});
    }
}

// Takes the blanks before the element along, so that no empty line is left behind.
void ElementEditor::Remove(const Element& e) {
    const std::uint64_t blanks = Indent(e).size();
    // The root's blanks lie outside the region: leave them.
    const std::uint64_t from = e.start == region_.element.start ? e.start : e.start - blanks;
    out_.push_back({from, e.Stop() - from, ""});
}

void ElementEditor::Insert(const Element& parent, std::vector<NewElement> elements, std::vector<std::string_view> names,
                           std::span<const std::string_view> order, const std::vector<const Element*>& removed) {
    if (parent.children.empty()) {
        // No sibling to line up with: the names and the order do not matter.
        Append(parent, elements);
        return;
    }
    std::vector<const Element*> live;
    for (const Element& c : parent.children)
        if (std::find(removed.begin(), removed.end(), &c) == removed.end()) live.push_back(&c);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        // Looks for the last live sibling ranked lower and the first ranked higher. With the order
        // A, B, C, D and live children A and D, a new B finds both and goes behind A.
        const std::ptrdiff_t mine = Rank(order, names[k]);
        const Element* after = nullptr;
        const Element* before = nullptr;
        for (const Element* c : live) {
            const std::ptrdiff_t rank = c->ns == kExcelNs ? Rank(order, c->local) : -1;
            if (rank < 0 || mine < 0) continue;
            if (rank < mine) after = c;
            if (rank > mine && !before) before = c;
        }
        // No ranked neighbour: the element goes last. If all children are being removed, the end
        // of the last one still marks a valid place.
        if (!after && !before) after = live.empty() ? &parent.children.back() : live.back();
        if (after) {
            const std::string_view indent = Indent(*after);
            // New elements do not join `live`, so two that share a neighbour get the same offset
            // and rely on list order.
            out_.push_back({after->Stop(), 0, std::string(indent) + Render(elements[k], indent)});
        } else {
            const std::string_view indent = Indent(*before);
            // Mirror image of the case above: the blanks already before the neighbour serve the
            // new element, and a copy of them follows it.
            out_.push_back({before->start, 0, Render(elements[k], indent) + std::string(indent)});
        }
    }
}

// Without an anchor the last child takes its place; only a parent with no children reaches the
// second half, where the indent is derived from the parent's own.
void ElementEditor::Append(const Element& parent, const std::vector<NewElement>& elements, const Element* anchor) {
    if (!anchor && !parent.children.empty()) anchor = &parent.children.back();
    if (anchor) {
        const std::string_view indent = Indent(*anchor);
        std::string text;
        for (const NewElement& e : elements) text += std::string(indent) + Render(e, indent);
        out_.push_back({anchor->Stop(), 0, text});
        return;
    }
    const std::string_view indent = Indent(parent);
    const std::string inner = Deeper(indent);
    std::string text;
    for (const NewElement& e : elements) text += inner + Render(e, inner);
    if (parent.SelfClosing()) {
        const ooxml::StartTag tag{std::string(region_.Bytes(parent.start, parent.startLength))};
        // The closing tag gets a line of its own only if the children are indented; in a file
        // without blanks everything stays on one line.
        text = tag.OpenText() + text + (inner.empty() ? std::string() : std::string(indent)) + "</" + parent.QName() + ">";
        out_.push_back({parent.start, parent.Stop() - parent.start, text});
        return;
    }
    // Blanks already before the closing tag are replaced and written again after the new children;
    // otherwise the first child would follow them and get a double indent.
    const std::string_view closing = region_.BlanksBefore(parent.end);
    text += closing.empty() ? (inner.empty() ? std::string() : std::string(indent)) : std::string(closing);
    out_.push_back({parent.end - closing.size(), closing.size(), text});
}

}  // namespace engine::spreadsheetml
