/*
 * Gives objects a runtime description of their published properties (TClassInfo, chained to a
 * parent description) and builds copying, XML loading and XML saving on it. TPersistent::Assign
 * hands the copy to the source's AssignTo, which throws EConvertError unless overridden.
 * TXmlPersistent copies property by property, fires OnChange only while FUpdateCount is zero, and
 * reads or writes a whole document rooted at an element named after the class. TXmlObjectList adds
 * a list of items kept under an "Items" child element; an owning list deletes its items.
 */
#include "foundation/XmlPersistent.h"

#include "foundation/SLSysUtils.h"
#include "foundation/SLXmlUtils.h"
#include "foundation/SafeFile.h"
#include "platform/system/TextRules.h"

#include <algorithm>
#include <sstream>

namespace {
constexpr const char* kAssignErrorFmt = "Cannot assign a %s to a %s";
constexpr const char* kListIndexErrorFmt = "List index out of bounds (%d)";
constexpr const char* kUnknownPropertyFmt = "Unknown property: '%s'";
constexpr const char* kReadOnlyPropertyFmt = "Property %s is read-only";
constexpr const char* kItemsElement = "Items";
} // namespace

bool PropertyNameLess(const std::string& a, const std::string& b) {
    return platform::CompareTextAscii(a, b) < 0;
}

// --- TClassInfo --------------------------------------------------------------------------------

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent,
                       std::vector<TPropInfo> ownProperties, TFactory factory)
    : FName(std::move(name)), FParent(parent), FOwnProperties(std::move(ownProperties)),
      FFactory(std::move(factory)) {
    // An inherited property is kept only when no own property has the same name under
    // SameTextAscii, so an own declaration replaces the parent's. FAllProperties holds pointers
    // into FOwnProperties and into the parent's list, so neither may change after construction.
    if (FParent != nullptr) {
        for (const TPropInfo* inherited : FParent->PublishedProperties()) {
            const bool redeclared = std::any_of(
                FOwnProperties.begin(), FOwnProperties.end(), [&](const TPropInfo& own) {
                    return platform::SameTextAscii(own.Name, inherited->Name);
                });
            if (!redeclared)
                FAllProperties.push_back(inherited);
        }
    }
    for (const TPropInfo& own : FOwnProperties)
        FAllProperties.push_back(&own);
    // The sort is stable, so entries that compare equal keep their order: inherited ones first,
    // then own ones in declaration order.
    std::stable_sort(
        FAllProperties.begin(), FAllProperties.end(),
        [](const TPropInfo* a, const TPropInfo* b) { return PropertyNameLess(a->Name, b->Name); });
}

// Compares addresses along the parent chain and starts with this class itself, so a class inherits
// from itself. TPersistent inherits from nothing but TPersistent.
bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    for (const TClassInfo* info = this; info != nullptr; info = info->FParent)
        if (info == &other)
            return true;
    return false;
}

// A linear scan over the sorted list; the first name that matches wins.
const TPropInfo* TClassInfo::FindProperty(const std::string& name) const {
    for (const TPropInfo* info : FAllProperties)
        if (platform::SameTextAscii(info->Name, name))
            return info;
    return nullptr;
}

// A class without a factory creates nothing and returns nullptr.
std::unique_ptr<TPersistent> TClassInfo::Create() const {
    return FFactory ? FFactory() : nullptr;
}

// --- TPersistent -------------------------------------------------------------------------------

const TClassInfo& TPersistent::StaticClassInfo() {
    static const TClassInfo info{"TPersistent", nullptr};
    return info;
}

void TPersistent::Assign(const TPersistent* source) {
    if (source == nullptr)
        AssignError(nullptr);
    source->AssignTo(this);
}

// The default refuses the copy. It reports on dest with this object as the source, so the message
// reads "Cannot assign a <source> to a <dest>".
void TPersistent::AssignTo(TPersistent* dest) const {
    dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const {
    const std::string sourceName = source != nullptr ? source->ClassName() : "nil";
    throw EConvertError(FormatMessage(kAssignErrorFmt, sourceName.c_str(), ClassName().c_str()));
}

// --- TXmlPersistent ----------------------------------------------------------------------------

const TClassInfo& TXmlPersistent::StaticClassInfo() {
    static const TClassInfo info{"TXmlPersistent", &TPersistent::StaticClassInfo()};
    return info;
}

// The generic copy runs only when the source's class is this class or inherits from it, and there
// is at least one published property. Any other case goes to TPersistent::Assign.
void TXmlPersistent::Assign(const TPersistent* source) {
    const TClassInfo& info = ClassInfo();
    if (source == nullptr || !source->InheritsFrom(info) || info.PublishedProperties().empty()) {
        TPersistent::Assign(source);
        return;
    }
    TUpdateGuard update(*this);
    for (const TPropInfo* prop : info.PublishedProperties()) {
        // A read-only property of class kind is an owned sub-object, so its content is copied. A
        // read-only property of any other kind is skipped.
        if (prop->Kind == TTypeKind::Class && !prop->IsWritable()) {
            // An owned sub-object: copy into it rather than replacing it.
            TPersistent* target = std::get<TPersistent*>(prop->Get(*this));
            TPersistent* from = std::get<TPersistent*>(prop->Get(*source));
            // When either side has no sub-object, that property is skipped and raises no error.
            if (target != nullptr && from != nullptr)
                target->Assign(from);
        } else if (prop->IsWritable()) {
            prop->Set(*this, prop->Get(*source));
        }
    }
}

// During an update, FUpdateCount is above zero and the change is not reported.
void TXmlPersistent::Changed() {
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

// The base class cannot clone. TXmlObjectList::Assign drops each item whose Clone returns nullptr.
std::unique_ptr<TXmlPersistent> TXmlPersistent::Clone() const {
    return nullptr;
}

// Clamping to zero means an extra EndUpdate cannot leave a negative count. Example: a count of 2
// needs two calls; the first leaves 1 and fires nothing, the second reaches 0 and calls Changed.
void TXmlPersistent::EndUpdate() {
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        Changed();
    }
}

// When no regular file has that name, the object is left as it is and no error is raised. Content
// over kMaxXmlFileBytes throws EFileTooLarge from ReadSavedFile.
void TXmlPersistent::LoadFromFile(const std::string& fileName) {
    const std::optional<TSavedFile> saved = ReadSavedFile(fileName, kMaxXmlFileBytes);
    if (!saved)
        return;
    std::istringstream text(saved->Content);
    LoadFromStream(text);
}

void TXmlPersistent::LoadFromStream(std::istream& stream) {
    pugi::xml_document document;
    if (!TSLXmlfn::Parse(stream, document))
        return; // well-formed, but nothing to read
    ReadFromXmlNode(document.document_element());
}

void TXmlPersistent::ReadFromXmlNode(pugi::xml_node element) {
    TUpdateGuard update(*this);
    TSLSysfn::ReadObjectFromXmlNode(this, element);
}

// The text is built in memory first. It is then checked against the same kMaxXmlFileBytes that
// LoadFromFile reads with, so a text too large to load fails with EFCreateError before anything is
// written.
void TXmlPersistent::SaveToFile(const std::string& fileName) {
    std::ostringstream text;
    SaveToStream(text);
    CheckWithinReadLimit(fileName, text.str().size(), kMaxXmlFileBytes);
    TSLXmlfn::WriteFile(fileName, text.str());
}

void TXmlPersistent::SaveToStream(std::ostream& stream) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(ClassName().c_str());
    WriteToXmlNode(root);
    TSLXmlfn::Print(document, stream);
}

void TXmlPersistent::WriteToXmlNode(pugi::xml_node element) {
    // Existing child elements are removed first, so writing into a node used before does not leave
    // duplicates.
    TSLXmlfn::RemoveChildElements(element);
    TSLSysfn::WriteObjectToXmlNode(this, element);
}

// --- TXmlObjectList ----------------------------------------------------------------------------

const TClassInfo& TXmlObjectList::StaticClassInfo() {
    static const TClassInfo info{"TXmlObjectList", &TXmlPersistent::StaticClassInfo()};
    return info;
}

TXmlObjectList::~TXmlObjectList() {
    if (FOwnsObjects)
        for (TXmlPersistent* item : FItems)
            delete item;
}

// Assigning a list to itself does nothing; otherwise Clear would delete the very items about to be
// copied.
void TXmlObjectList::Assign(const TPersistent* source) {
    if (source == this)
        return;
    TUpdateGuard update(*this);
    // A list without published properties of its own still copies its items; the generic copy
    // would refuse it for having no properties.
    const auto* sourceList = dynamic_cast<const TXmlObjectList*>(source);
    const bool compatible = sourceList != nullptr && source->InheritsFrom(ClassInfo());
    // The generic property copy runs when the source is not a compatible list, or when this class
    // publishes properties of its own.
    if (!compatible || !ClassInfo().PublishedProperties().empty())
        TXmlPersistent::Assign(source);
    // A source that is not a list reaches this point only if the property copy did not throw. It
    // has no items to copy.
    if (sourceList == nullptr)
        return;
    Clear();
    for (const TXmlPersistent* item : sourceList->FItems)
        if (std::unique_ptr<TXmlPersistent> copy = item->Clone())
            AddItem(std::move(copy));
}

void TXmlObjectList::ReadFromXmlNode(pugi::xml_node element) {
    TUpdateGuard update(*this);
    TXmlPersistent::ReadFromXmlNode(element);
    // Items are cleared only after the list's own properties are read. Items come only from
    // element children of "Items"; text and comment nodes are skipped.
    Clear();
    pugi::xml_node items = TSLXmlfn::ChildByName(element, kItemsElement);
    for (pugi::xml_node child : items.children()) {
        if (child.type() != pugi::node_element)
            continue;
        std::unique_ptr<TXmlPersistent> item = CreateItem();
        // The base CreateItem returns nullptr, so a plain TXmlObjectList reads no items.
        if (!item)
            continue;
        item->ReadFromXmlNode(child);
        AddItem(std::move(item));
    }
}

void TXmlObjectList::WriteToXmlNode(pugi::xml_node element) {
    // The base call clears the element's children, so exactly one "Items" element follows. Each
    // item's element is named after its class.
    TXmlPersistent::WriteToXmlNode(element);
    pugi::xml_node items = element.append_child(kItemsElement);
    for (TXmlPersistent* item : FItems)
        item->WriteToXmlNode(items.append_child(item->ClassName().c_str()));
}

// If push_back throws, the guard deletes an item the list would have owned. A non-owning list
// leaves the item to the caller.
int TXmlObjectList::AddItem(TXmlPersistent* item) {
    // Take ownership before anything can fail, so an owned item never leaks.
    std::unique_ptr<TXmlPersistent> guard(FOwnsObjects ? item : nullptr);
    TUpdateGuard update(*this);
    FItems.push_back(item);
    guard.release();
    // Replaces any handler the item had before.
    item->OnChange = [this](TPersistent* sender) { ItemChanged(sender); };
    // The new item's index: with two items already held, the third item returns 2.
    return static_cast<int>(FItems.size()) - 1;
}

// An index outside 0 to count minus 1 throws EListError and reports the index.
TXmlPersistent* TXmlObjectList::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        throw EListError(FormatMessage(kListIndexErrorFmt, index));
    return FItems[static_cast<std::size_t>(index)];
}

// Items are matched by address, not by content; the result is -1 when the item is absent.
int TXmlObjectList::IndexOf(const TXmlPersistent* item) const {
    const auto found = std::find(FItems.begin(), FItems.end(), item);
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

void TXmlObjectList::ItemChanged(TPersistent*) {}

std::unique_ptr<TXmlPersistent> TXmlObjectList::CreateItem() {
    return nullptr;
}

void TXmlObjectList::Clear() {
    if (FItems.empty())
        return;
    TUpdateGuard update(*this);
    // The swap empties FItems before any delete runs, so the list never holds a pointer to a
    // deleted item.
    std::vector<TXmlPersistent*> removed;
    removed.swap(FItems);
    if (FOwnsObjects)
        for (TXmlPersistent* item : removed)
            delete item;
}

// --- Access by name ----------------------------------------------------------------------------

namespace {
// Names are matched as in FindProperty. An unknown name throws EPropertyError naming it.
const TPropInfo& RequireProperty(const TPersistent& object, const std::string& name) {
    const TPropInfo* prop = object.ClassInfo().FindProperty(name);
    if (prop == nullptr)
        throw EPropertyError(FormatMessage(kUnknownPropertyFmt, name.c_str()));
    return *prop;
}
} // namespace

TPropValue GetPropValue(const TPersistent& object, const std::string& name) {
    return RequireProperty(object, name).Get(object);
}

// Unlike GetPropValue, this refuses read-only properties with EPropertyError.
void SetPropValue(TPersistent& object, const std::string& name, const TPropValue& value) {
    const TPropInfo& prop = RequireProperty(object, name);
    if (!prop.IsWritable())
        throw EPropertyError(FormatMessage(kReadOnlyPropertyFmt, prop.Name.c_str()));
    prop.Set(object, value);
}
