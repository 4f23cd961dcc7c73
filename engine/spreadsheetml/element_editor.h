#pragma once
// Edits of one view element's children as splices that keep every other
// byte: a child's value replaced, a child removed with the blanks before it,
// a new child inserted where Excel writes it, indented like its siblings.
#include <span>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/spreadsheetml/element_state.h"
#include "engine/spreadsheetml/layout.h"
#include "engine/spreadsheetml/new_element.h"
#include "engine/spreadsheetml/splice.h"

namespace engine::spreadsheetml {

class ElementEditor {
public:
    ElementEditor(const Region& region, std::vector<Splice>& out) : region_(region), out_(out) {}

    // Brings the children of `parent` named in `after` to their state there
    // where it differs from their state in `before` (a name missing from
    // `before` always counts as different); `order` is the order Excel writes
    // the children in. Children are in the parent's namespace.
    // `extra` are whole new elements (name, element) placed the same way.
    void Apply(const Element& parent, const std::vector<NamedState>& before, const std::vector<NamedState>& after,
               std::span<const std::string_view> order,
               std::vector<std::pair<std::string_view, NewElement>> extra = {});
    // Inserts whole elements (in this order) into `parent` after its existing
    // children, or after `anchor` when given.
    void Append(const Element& parent, const std::vector<NewElement>& elements, const Element* anchor = nullptr);
    void Remove(const Element& e);

    // A new element named `name` in the namespace `prefix` stands for.
    static NewElement Named(std::string_view prefix, std::string_view name, std::string text = {});

private:
    void Set(const Element& e, const std::string& value);
    void Insert(const Element& parent, std::vector<NewElement> elements, std::vector<std::string_view> names,
                std::span<const std::string_view> order, const std::vector<const Element*>& removed);
    std::string_view Indent(const Element& e) const;

    const Region& region_;
    std::vector<Splice>& out_;
};

}  // namespace engine::spreadsheetml
