// FieldBinding.h - binding descriptions and the field-table walk.
//
// A bound type T has a BindingDescription<T>: optionally a root element name,
// and a table of rows in order. Each row names an element, whether it is
// mandatory, and one function, made by bindRow<&T::setter>, that reads the
// row's value and hands a copy to the setter. The value type comes from the
// setter's parameter: a type with a description of its own is read with
// readNested, text and unsigned numbers with readValue. A new field is one
// row.
//
// Pure functions over the caller's reader and object; any thread.
#pragma once

#include "MandatoryElementNotFound.h"
#include "XMLDocumentReader.h"

#include <map>
#include <string>
#include <type_traits>
#include <utility>

namespace oskaval {

// Returns `name` when `prefix` is empty, else prefix + "\" + name, with
// nothing trimmed or added.
std::string joinPath(const std::string& prefix, const std::string& name);

template <class T>
struct BindingDescription;  // specialised for every bound type

template <class T, class = void>
struct HasBindingDescription : std::false_type {};
template <class T>
struct HasBindingDescription<T, std::void_t<decltype(BindingDescription<T>::rows)>> : std::true_type {};

template <class Object>
struct FieldRow {
    const char* elementName;
    bool mandatory;
    // Reads the value at the path, calls the setter with it whatever the
    // outcome, and returns whether the read succeeded.
    bool (*bind)(XMLDocumentReader& reader, Object& object, const std::string& path);
};

template <class Setter>
struct SetterTraits;
template <class O, class A>
struct SetterTraits<void (O::*)(A)> {
    using Object = O;
    using Value = std::decay_t<A>;
};

// The walk of T's field table over `object` under `prefix`. Returns true when
// at least one row's read succeeded. Throws
// mandatory_element_not_found_exception (message: the path) for an absent
// mandatory element; exceptions from the reader or the setters pass through.
template <class T>
bool bindFields(XMLDocumentReader& reader, T& object, const std::string& prefix)
{
    bool anyRead = false;
    for (const FieldRow<T>& row : BindingDescription<T>::rows) {
        const std::string path = joinPath(prefix, row.elementName);
        if (row.mandatory && !reader.exists(path))
            throw mandatory_element_not_found_exception(path.c_str());
        if (row.bind(reader, object, path))
            anyRead = true;
    }
    return anyRead;
}

template <class Value>
bool readField(XMLDocumentReader& reader, const std::string& path, Value& value)
{
    if constexpr (HasBindingDescription<Value>::value)
        return reader.readNested(path, value);
    else
        return reader.readValue(path, value);
}

// One row's function: the starting value is Value{} (a default object, 0, or
// the empty text). With an attribute member, the element's attributes are
// read into that member of the object after a successful read.
template <auto Setter, auto AttributeMember = nullptr>
bool bindRow(XMLDocumentReader& reader, typename SetterTraits<decltype(Setter)>::Object& object,
             const std::string& path)
{
    using Value = typename SetterTraits<decltype(Setter)>::Value;
    Value value{};
    bool result;
    if constexpr (std::is_same_v<decltype(AttributeMember), std::nullptr_t>) {
        result = readField(reader, path, value);
    } else {
        static_assert(!HasBindingDescription<Value>::value, "attribute rows take plain values");
        result = reader.readValueWithAttributes(path, value, object.*AttributeMember);
    }
    // The value is not used again: a setter that takes its own copy gets it
    // by move.
    (object.*Setter)(std::move(value));
    return result;
}

template <class T>
bool XMLDocumentReader::readNested(const std::string& path, T& out)
{
    const int missingBefore = m_missing;
    const bool result = bindFields(*this, out, path);
    // A walk that failed without an absent value still found the element.
    if (!result && m_missing == missingBefore && m_tool->getElementValue(path).first)
        ++m_found;
    return result;
}

}  // namespace oskaval
