// Layout files to scenes, and the build list.
//
//   reading        files to JSON, typed keys with clear errors
//   elements       one layout object to one element of its kind, children, list templates
//   wiring         field resolvers by id (scene-wide, or inside one row of a list)
//   SceneLoader    the tree, then the behaviours in layout order, then the wiring
//   build list     scenes by build position
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "FieldEntry.h"
#include "engine/App.h"
#include "engine/Keys.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "platform/Json.h"

namespace engine {

namespace {

using platform::Json;

// ---------------------------------------------------------------------------------------------
// Reading

// A file's JSON. The last text read of each file is kept beside what it parsed to, for the
// process: a scene opens again and again (every game, every return to the menu, every test's
// app), and parsing its layout cost more than building it; a file whose text changed is parsed
// afresh. Scenes load on the app's thread, but the lock keeps two apps of one process apart.
std::shared_ptr<const Json> ReadJson(const std::filesystem::path& file) {
  // The file is read in full on every call, even when the kept parse is then reused: comparing the
  // text is how a change is noticed.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LayoutError(file.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  struct Parsed {
    std::string text;
    std::shared_ptr<const Json> json;
  };
  static std::mutex mutex;
  static std::map<std::string, Parsed> parsed;  // by path: one text each, however often it changes
  const std::lock_guard lock(mutex);
  // The first request for a path creates an empty slot here; its null json is what forces the
  // parse below.
  Parsed& last = parsed[file.string()];
  if (!last.json || last.text != text.view()) {
    try {
      last.json = std::make_shared<const Json>(Json::parse(text.view()));
    } catch (const Json::parse_error& e) {
      // A text that fails to parse drops the whole slot, including an earlier good parse, so the
      // next call starts afresh. The reference 'last' dangles from here on, so nothing may touch
      // it before the throw.
      parsed.erase(file.string());
      throw LayoutError(file.string() + ": not valid JSON: " + e.what());
    }
    // Stored only after the parse succeeded, so text and json in a slot belong together. The
    // stream is emptied by the move, so its view must not be read after this.
    last.text = std::move(text).str();
  }
  // Callers share ownership, so a scene still being built keeps its JSON alive even if another
  // call replaces the slot.
  return last.json;
}

// An element's keys, read with their types checked; errors name the file and the element.
class ElementKeys {
 public:
  // Keeps a reference to the object, which must outlive this reader; the error prefix is its own
  // copy.
  ElementKeys(const Json& object, std::string where) : object(object), where(std::move(where)) {}

  // Being noreturn lets functions such as ReadHAlign end in a call to it without returning a
  // value.
  [[noreturn]] void Fail(const std::string& what) const { throw LayoutError(where + ": " + what); }
  const std::string& Where() const { return where; }

  bool Has(const char* key) const { return object.contains(key); }

  // An absent key gives the fallback, but a key that is present with the wrong type throws, and
  // null counts as the wrong type. Number and Flag follow the same rule.
  std::string String(const char* key, std::string fallback = "") const {
    if (!Has(key)) return fallback;
    if (!object[key].is_string()) Fail(std::string("'") + key + "' must be text");
    return object[key].get<std::string>();
  }
  // Whole and fractional numbers both pass. Callers that need an int cast the result, which cuts
  // the fraction off: a size of 32.9 becomes 32.
  float Number(const char* key, float fallback) const {
    if (!Has(key)) return fallback;
    if (!object[key].is_number()) Fail(std::string("'") + key + "' must be a number");
    return object[key].get<float>();
  }
  bool Flag(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    if (!object[key].is_boolean()) Fail(std::string("'") + key + "' must be true or false");
    return object[key].get<bool>();
  }
  // Has no fallback, so call it only after Has has confirmed the key. The count must match
  // exactly: "rect": [0, 0, 100] holds 3 numbers where 4 are asked for, and fails.
  std::vector<float> Numbers(const char* key, std::size_t count) const {
    const Json& value = object[key];
    bool fits = value.is_array() && value.size() == count &&
                std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); });
    if (!fits) Fail(std::string("'") + key + "' must be " + std::to_string(count) + " numbers");
    return value.get<std::vector<float>>();
  }
  // Returns a reference, either into the layout or to one static empty list, so callers can loop
  // over an absent key without a check of their own.
  const Json& Array(const char* key) const {
    static const Json empty = Json::array();
    if (!Has(key)) return empty;
    if (!object[key].is_array()) Fail(std::string("'") + key + "' must be a list");
    return object[key];
  }
  // Checks neither presence nor type; the caller must have confirmed the key with Has.
  const Json& Raw(const char* key) const { return object[key]; }

 private:
  const Json& object;
  std::string where;
};

// ---------------------------------------------------------------------------------------------
// Elements

struct KindInfo {
  const char* name;
  ElementKind kind;
  std::unique_ptr<Element> (*make)();
};

// Gives each element type a factory with the same signature, so that the table below can hold it
// as a plain function pointer.
template <class T>
std::unique_ptr<Element> Make() {
  return std::make_unique<T>();
}

// Each row ties a layout's kind name to the enum value and the type built for it. ReadOwnKeys
// casts by the element's Kind(), so the type in a row must report the kind beside it.
const KindInfo kinds[] = {
    {"group", ElementKind::Group, Make<Group>},       {"image", ElementKind::Image, Make<Image>},
    {"text", ElementKind::Text, Make<Text>},          {"button", ElementKind::Button, Make<Button>},
    {"slider", ElementKind::Slider, Make<Slider>},    {"toggle", ElementKind::Toggle, Make<Toggle>},
    {"input", ElementKind::Input, Make<InputField>},  {"list", ElementKind::List, Make<ScrollList>},
    {"cover", ElementKind::Cover, Make<Cover>},       {"element", ElementKind::Screen, Make<ScreenElement>},
};

// Which kinds each key applies to; an empty list means every kind.
struct KeyInfo {
  const char* key;
  std::vector<ElementKind> kinds;
};

// CheckKeys refuses whatever is not listed here, so a key newly read by Build or ReadOwnKeys also
// needs a row in this table, with the kinds that read it.
const std::vector<KeyInfo>& Keys() {
  using K = ElementKind;
  static const std::vector<KeyInfo> keys = {
      {"kind", {}}, {"id", {}}, {"name", {}}, {"rect", {}}, {"active", {}}, {"alpha", {}}, {"rotation", {}},
      {"clicks", {}}, {"keys", {}}, {"behaviours", {}}, {"children", {}},
      {"picture", {K::Image, K::Button, K::Toggle}},
      {"color", {K::Image, K::Button, K::Toggle, K::Text, K::Input}},
      {"text", {K::Text, K::Input}}, {"font", {K::Text, K::Input}}, {"size", {K::Text, K::Input}},
      {"minSize", {K::Text}},
      {"align", {K::Text}}, {"valign", {K::Text}}, {"wrap", {K::Text}}, {"ellipsis", {K::Text}},
      {"placeholder", {K::Input}}, {"limit", {K::Input}},
      {"enabled", {K::Button}},
      {"min", {K::Slider}}, {"max", {K::Slider}}, {"value", {K::Slider}}, {"whole", {K::Slider}},
      {"on", {K::Toggle}},
      {"template", {K::List}}, {"spacing", {K::List}},
      {"stopsApp", {K::Cover}},
  };
  return keys;
}

// Runs before the element is made, so a misspelt or misplaced key fails the load instead of being
// ignored. Later code leans on it: Build casts to ScrollList on seeing "template", which is sound
// because only lists get past this check with that key.
void CheckKeys(const Json& object, ElementKind kind, const ElementKeys& keys) {
  for (const auto& item : object.items()) {
    const std::string& key = item.key();  // a named local, which Debian's clang lets lambdas capture
    auto info = std::find_if(Keys().begin(), Keys().end(), [&](const KeyInfo& k) { return key == k.key; });
    if (info == Keys().end()) keys.Fail("unknown key '" + key + "'");
    if (!info->kinds.empty() && std::find(info->kinds.begin(), info->kinds.end(), kind) == info->kinds.end())
      keys.Fail("key '" + key + "' does not apply to a " + std::string(KindName(kind)));
  }
}

// An absent "keys" gives an empty list; otherwise the names keep the layout's order, repeats
// included.
std::vector<std::string> ReadKeyNames(const ElementKeys& keys) {
  std::vector<std::string> names;
  for (const Json& name : keys.Array("keys")) {
    // The type test must come first, as the name can only be taken out of a JSON string.
    if (!name.is_string() || !IsKeyName(name.get<std::string>()))
      keys.Fail("'keys' lists key names: a to z, 0 to 9, space, return, backspace, left, right, up, down, back");
    names.push_back(name.get<std::string>());
  }
  return names;
}

// All four numbers are required once the key is present: three do not get a default fourth, they
// fail in Numbers.
Color ReadColor(const ElementKeys& keys, Color fallback) {
  if (!keys.Has("color")) return fallback;
  auto c = keys.Numbers("color", 4);
  return {c[0], c[1], c[2], c[3]};
}

// An absent key means center; any other text than the three names, such as "Left", fails the load.
HAlign ReadHAlign(const ElementKeys& keys) {
  std::string value = keys.String("align", "center");
  if (value == "left") return HAlign::Left;
  if (value == "center") return HAlign::Center;
  if (value == "right") return HAlign::Right;
  keys.Fail("'align' must be left, center or right");
}

VAlign ReadVAlign(const ElementKeys& keys) {
  std::string value = keys.String("valign", "middle");
  if (value == "top") return VAlign::Top;
  if (value == "middle") return VAlign::Middle;
  if (value == "bottom") return VAlign::Bottom;
  keys.Fail("'valign' must be top, middle or bottom");
}

// The keys of one kind, on an element made of that kind.
void ReadOwnKeys(Element& element, const ElementKeys& keys) {
  // The static casts below have no check of their own; they rely on each kind being made as the
  // matching type in the kinds table.
  switch (element.Kind()) {
    case ElementKind::Image:
    case ElementKind::Button:
    case ElementKind::Toggle: {
      // Buttons and toggles are images too, so the three kinds share the picture and color code,
      // and the dynamic casts pick out the one extra key that each of the two has.
      auto& image = static_cast<Image&>(element);
      image.SetPicture(keys.String("picture"));
      image.SetColor(ReadColor(keys, Color{}));
      if (auto* button = dynamic_cast<Button*>(&element)) button->SetEnabled(keys.Flag("enabled", true));
      if (auto* toggle = dynamic_cast<Toggle*>(&element)) toggle->SetOnSilently(keys.Flag("on", false));
      break;
    }
    case ElementKind::Text: {
      auto& text = static_cast<Text&>(element);
      text.SetText(keys.String("text"));
      text.SetFont(keys.String("font", "fonts/main"));
      int size = static_cast<int>(keys.Number("size", 32));
      text.SetFontSize(size);
      // Without "minSize" the minimum equals the size: a size of 40 gives a minimum of 40, leaving
      // no range between them.
      text.SetMinFontSize(static_cast<int>(keys.Number("minSize", static_cast<float>(size))));
      text.SetColor(ReadColor(keys, Color{0, 0, 0, 1}));
      text.SetAlign(ReadHAlign(keys), ReadVAlign(keys));
      text.SetWrap(keys.Flag("wrap", true));
      text.SetEllipsis(keys.Flag("ellipsis", false));
      break;
    }
    case ElementKind::Input: {
      auto& input = static_cast<InputField&>(element);
      input.SetCharacterLimit(static_cast<int>(keys.Number("limit", 0)));
      input.SetText(keys.String("text"));
      input.SetPlaceholder(keys.String("placeholder"));
      input.SetFont(keys.String("font", "fonts/main"));
      input.SetFontSize(static_cast<int>(keys.Number("size", 32)));
      input.SetColor(ReadColor(keys, Color{0, 0, 0, 1}));
      break;
    }
    case ElementKind::Slider: {
      auto& slider = static_cast<Slider&>(element);
      float minimum = keys.Number("min", 0), maximum = keys.Number("max", 1);
      // Compared after the defaults are filled in, so a layout giving only "min": 5 fails against
      // the default maximum of 1. Equal ends are accepted.
      if (minimum > maximum) keys.Fail("'min' is above 'max'");
      slider.SetMaximum(maximum);
      slider.SetMinimum(minimum);
      slider.SetWholeNumbers(keys.Flag("whole", false));
      // Set last, so that SetValue meets the layout's range and whole-number setting rather than
      // the slider's initial ones.
      slider.SetValue(keys.Number("value", 0));
      break;
    }
    case ElementKind::List: static_cast<ScrollList&>(element).SetRowSpacing(keys.Number("spacing", 0)); break;
    case ElementKind::Cover: static_cast<Cover&>(element).SetStopsApp(keys.Flag("stopsApp", false)); break;
    // Kinds without keys of their own are listed rather than covered by a default, so a compiler
    // that warns about unhandled enum values can point here when a kind is added.
    case ElementKind::Group:
    case ElementKind::Screen: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Wiring

// A behaviour named in a layout, on the element that hosts it.
struct BehaviourPlacement {
  // Not owned. It stays valid while the tree is put together, because elements are held by
  // unique_ptr and only the pointers move. For a row behaviour it points into the template, not
  // into a row.
  Element* host;
  std::string className;
  Json refs;    // field (or "field[i]") -> id; an array field may also list its ids
  Json values;  // data field -> its value in the layout (a button's letter, a key's name)
  std::string where;
};

// Resolves fields by id through a finder, and remembers which refs were used so that a ref
// naming no field of the class is caught as a typo.
class FieldResolver {
 public:
  using Finder = std::function<Element*(const std::string& id)>;
  // Only refers to the placement, which must outlive the resolver.
  FieldResolver(const BehaviourPlacement& placement, Finder find) : placement(placement), find(std::move(find)) {}

  // Tries four places in turn. For field "slots", index 2, of class Menu: the ref "slots[2]", item
  // 2 of the ref "slots", the id "Menu.slots[2]", then the id "slots[2]". A ref settles the
  // matter: if its id is not found the result is null, with no fallback to the ids named after the
  // field.
  Element* operator()(std::string_view field, std::optional<std::size_t> index) {
    std::string entry = FieldEntry(field, index);
    if (placement.refs.contains(entry)) {
      used.insert(entry);
      return find(placement.refs[entry].get<std::string>());
    }
    if (index && placement.refs.contains(field)) {
      used.insert(std::string(field));
      const Json& ids = placement.refs[std::string(field)];
      // An index past the end of the listed ids gives null: with two ids, index 2 resolves to
      // nothing. The ref still counts as used.
      return *index < ids.size() ? find(ids[*index].get<std::string>()) : nullptr;
    }
    // The id with the class name in front goes first, so two classes with a field of the same name
    // can each have their own element.
    if (Element* qualified = find(placement.className + "." + entry)) return qualified;
    return find(entry);
  }

  // Meaningful only after Wire has run, since 'used' is filled by the fields the behaviour asks
  // for. A ref "titel" on a class that asks for "title" is never looked up, and so is reported
  // here.
  void CheckAllRefsUsed() const {
    for (const auto& [field, id] : placement.refs.items()) {
      (void)id;
      if (!used.count(field)) throw WiringError(placement.className + ": refs name '" + field + "', which is no field of it");
    }
  }

 private:
  const BehaviourPlacement& placement;
  Finder find;
  std::set<std::string> used;
};

// Writes the layout's values into the behaviour's data fields, each named and typed as the
// class describes it.
void SetValues(Behaviour& behaviour, const BehaviourPlacement& placement) {
  if (placement.values.empty()) return;
  Fields fields;
  behaviour.DescribeFields(fields);
  for (const auto& item : placement.values.items()) {
    const std::string& name = item.key();  // a named local, which Debian's clang lets lambdas capture
    const Json& value = item.value();
    auto entry = std::find_if(fields.Entries().begin(), fields.Entries().end(),
                              [&](const Fields::Entry& e) { return e.name == name; });
    // An entry that exists but has no setter is refused just like an unknown name.
    if (entry == fields.Entries().end() || !entry->set)
      throw WiringError(placement.className + ": fields name '" + name + "', which is no data field of it");
    // Whatever the setter throws becomes a WiringError, the type Load and ReadTemplate catch to
    // add the file and element to the message.
    try {
      entry->set(value);
    } catch (const std::exception& e) {
      throw WiringError(placement.className + ": field '" + name + "' cannot take " + value.dump() + ": " + e.what());
    }
  }
}

// Wires the elements first, then checks for unused refs, then writes the values. The host is
// passed apart from the placement because for a list row it is the row's own element, while
// placement.host is still the template's.
void WireOne(Behaviour& behaviour, const BehaviourPlacement& placement, Element& host, FieldResolver::Finder find) {
  // Shared, so that every copy of the lambda below records into the same 'used' set that
  // CheckAllRefsUsed reads afterwards.
  auto resolver = std::make_shared<FieldResolver>(placement, std::move(find));
  Wiring wiring(placement.className, host, [resolver](std::string_view field, std::optional<std::size_t> index) {
    return (*resolver)(field, index);
  });
  behaviour.Wire(wiring);
  resolver->CheckAllRefsUsed();
  SetValues(behaviour, placement);
}

// A row behaviour's host: the row element at the same place as the host in the template.
using TreePath = std::vector<std::size_t>;

// Climbs from the element to top, putting each child position in front of the path. The third
// child of top's first child gives {0, 2}, and top itself gives an empty path. The element must be
// top or lie below it, or the climb runs past the root.
TreePath PathFrom(const Element& top, const Element& element) {
  TreePath path;
  for (const Element* e = &element; e != &top; e = e->Parent()) {
    const auto& siblings = e->Parent()->Children();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == e; });
    path.insert(path.begin(), static_cast<std::size_t>(it - siblings.begin()));
  }
  return path;
}

// Walks a path from PathFrom back down. There is no bounds check: the tree under top must have the
// same child positions as the one the path was taken from.
Element& Follow(Element& top, const TreePath& path) {
  Element* e = &top;
  for (std::size_t i : path) e = e->Children()[i].get();
  return *e;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SceneLoader

class SceneLoader {
 public:
  // One loader serves one scene, because sceneIds gathers ids across the whole load.
  SceneLoader(const std::filesystem::path& file, const Registry& registry) : file(file.string()), registry(registry) {}

  // Works in passes: build the whole tree, index its ids, make all behaviours, then wire them. A
  // ref may therefore name an element that comes later in the layout. An error in any pass throws,
  // and the half-made scene is freed with its unique_ptr.
  std::unique_ptr<Scene> Load(std::string name, int buildIndex) {
    // Must be held until the load ends, since layout and every item below are references into it.
    const std::shared_ptr<const Json> read = ReadJson(file);
    const Json& layout = *read;
    if (!layout.is_object() || !layout.contains("elements") || !layout["elements"].is_array())
      throw LayoutError(file + ": a layout is an object with an \"elements\" list");
    auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
    std::vector<BehaviourPlacement> placements;
    // Positions serve only the error messages, which name an element without an id by its path,
    // such as elements[0].children[2].
    std::size_t position = 0;
    for (const Json& item : layout["elements"])
      scene->Root().AddChild(Build(item, "elements[" + std::to_string(position++) + "]", placements, true));
    // Done once the tree is complete, so the wiring finds ids in the index instead of having
    // Scene::Find walk the tree for each.
    scene->IndexIds();
    std::vector<Behaviour*> made;
    // Made in placement order, so made[i] belongs to placements[i]. The pointers hold while the
    // scene's list grows, because it stores unique_ptrs.
    for (const auto& placement : placements) made.push_back(&scene->AddBehaviour(MakeBehaviour(placement), *placement.host, placement.className));
    for (std::size_t i = 0; i < placements.size(); ++i) {
      try {
        WireOne(*made[i], placements[i], *placements[i].host, [&scene](const std::string& id) { return scene->Find(id); });
      } catch (const WiringError& e) {
        throw WiringError(placements[i].where + ": " + e.what());
      }
    }
    return scene;
  }

 private:
  // Builds one element and everything below it, appending the behaviours found to placements.
  // sceneLevel is false throughout a list template, whose ids are repeated by each row and so must
  // not be claimed for the scene.
  std::unique_ptr<Element> Build(const Json& object, const std::string& path, std::vector<BehaviourPlacement>& placements,
                                 bool sceneLevel) {
    if (!object.is_object()) throw LayoutError(file + ": " + path + ": an element is an object");
    // A lenient first look at the id, only to name the element in errors. With "id": 7 the path is
    // used instead, and the strict read further down reports that 'id' must be text.
    std::string id = object.contains("id") && object["id"].is_string() ? object["id"].get<std::string>() : "";
    ElementKeys keys(object, file + ": " + (id.empty() ? path : "element '" + id + "'"));
    if (!keys.Has("kind")) keys.Fail("no 'kind'");
    std::string kindName = keys.String("kind");
    auto info = std::find_if(std::begin(kinds), std::end(kinds), [&](const KindInfo& k) { return kindName == k.name; });
    if (info == std::end(kinds)) keys.Fail("unknown kind '" + kindName + "'");
    CheckKeys(object, info->kind, keys);

    std::unique_ptr<Element> element = info->make();
    id = keys.String("id");
    // The id is recorded only for a scene-level element that has one, so template ids and absent
    // ids never clash.
    if (sceneLevel && !id.empty() && !sceneIds.insert(id).second) keys.Fail("the id is used twice in the scene");
    element->SetId(id);
    element->SetName(keys.String("name", id));
    // Without a rect the element keeps the position and size it was made with.
    if (keys.Has("rect")) {
      auto r = keys.Numbers("rect", 4);
      element->SetPosition({r[0], r[1]});
      element->SetSize({r[2], r[3]});
    }
    element->SetActive(keys.Flag("active", true));
    element->SetAlpha(keys.Number("alpha", 1));
    element->SetRotation(keys.Number("rotation", 0));
    // The default is the element's own setting, so a layout without "clicks" leaves what its type
    // chose.
    element->SetTakesClicks(keys.Flag("clicks", element->TakesClicks()));
    element->SetKeys(ReadKeyNames(keys));
    ReadOwnKeys(*element, keys);

    // Read before the children, so a parent's behaviours are placed ahead of its descendants'. The
    // scene keeps that order when it wires them and when it walks them each frame.
    ReadBehaviours(*element, keys, placements);
    std::size_t position = 0;
    for (const Json& child : keys.Array("children"))
      element->AddChild(Build(child, path + ".children[" + std::to_string(position++) + "]", placements, sceneLevel));
    if (keys.Has("template")) ReadTemplate(static_cast<ScrollList&>(*element), keys.Raw("template"), path);
    // Comes after the spacing, children and template are set, and applies to lists without a
    // template as well.
    if (info->kind == ElementKind::List) static_cast<ScrollList&>(*element).LayRows();
    return element;
  }

  // Only records what the layout asks for. Nothing is made here, since the elements that the refs
  // name may not be built yet.
  void ReadBehaviours(Element& host, const ElementKeys& keys, std::vector<BehaviourPlacement>& placements) {
    for (const Json& entry : keys.Array("behaviours")) {
      if (!entry.is_object() || !entry.contains("class") || !entry["class"].is_string())
        keys.Fail("each behaviour is {\"class\": NAME, \"refs\": {...}, \"fields\": {...}}");
      for (const auto& [key, value] : entry.items()) {
        (void)value;
        if (key != "class" && key != "refs" && key != "fields") keys.Fail("unknown behaviour key '" + key + "'");
      }
      Json refs = entry.value("refs", Json::object());
      // FieldResolver takes ids out as text without checking, so their types are settled here:
      // {"title": "heading", "slots": ["a", "b"]} passes and {"title": 3} fails.
      bool refsFit = refs.is_object() && std::all_of(refs.begin(), refs.end(), [](const Json& v) {
                       return v.is_string() || (v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& i) {
                                                  return i.is_string();
                                                }));
                     });
      if (!refsFit) keys.Fail("'refs' maps field names to ids (or lists of ids)");
      Json values = entry.value("fields", Json::object());
      if (!values.is_object()) keys.Fail("'fields' maps data field names to values");
      std::string className = entry["class"].get<std::string>();
      placements.push_back({&host, className, std::move(refs), std::move(values), keys.Where() + ": " + className});
    }
  }

  // The registry answers an unknown class with null, which is turned into an error naming the file
  // and element.
  std::unique_ptr<Behaviour> MakeBehaviour(const BehaviourPlacement& placement) const {
    auto behaviour = registry.Make(placement.className);
    if (!behaviour) throw LayoutError(placement.where + ": unknown class");
    return behaviour;
  }

  // The template stays out of the tree; every row made from it gets the template's
  // behaviours, wired inside that row. The wiring is tried once on the template now, so that
  // a wrong id fails when the scene loads.
  void ReadTemplate(ScrollList& list, const Json& object, const std::string& path) {
    // A separate list keeps the template's behaviours out of the scene's own placements; they are
    // made per row instead.
    std::vector<BehaviourPlacement> rowSpecs;
    std::unique_ptr<Element> rowTemplate = Build(object, path + ".template", rowSpecs, false);
    // The path stands in for the host pointer: every row has its own elements, but at the same
    // positions as in the template.
    struct RowBehaviour {
      TreePath path;
      BehaviourPlacement placement;
    };
    // Shared with the row hook, which needs the list after this function has returned.
    auto rowBehaviours = std::make_shared<std::vector<RowBehaviour>>();
    for (auto& placement : rowSpecs) {
      auto trial = MakeBehaviour(placement);
      try {
        // Ids are looked up inside the template alone, as they later are inside a row, so a row's
        // refs cannot reach the rest of the scene. The trial behaviour never joins a scene and is
        // dropped at the end of its turn.
        WireOne(*trial, placement, *placement.host, [&](const std::string& id) { return FindById(*rowTemplate, id); });
      } catch (const WiringError& e) {
        throw WiringError(placement.where + " (row template): " + e.what());
      }
      // The path has to be taken here, before the template is moved into the list.
      rowBehaviours->push_back({PathFrom(*rowTemplate, *placement.host), placement});
    }
    list.SetTemplate(std::move(rowTemplate));
    if (rowBehaviours->empty()) return;
    // The hook holds the registry rather than this loader, which LoadScene discards as soon as the
    // scene is loaded. The registry must live as long as rows can be made.
    const Registry* classes = &registry;
    list.SetRowHook([classes, rowBehaviours](Element& row) {
      Scene* scene = row.OwnerScene();
      // Behaviours are kept by a scene, so a row outside any scene gets none.
      if (!scene) return;
      std::vector<Behaviour*> made;
      for (const auto& [where, placement] : *rowBehaviours) {
        Element& host = Follow(row, where);
        // No null check is needed, because the trial wiring already made this class from the same
        // registry when the layout loaded.
        Behaviour& b = scene->AddBehaviour(classes->Make(placement.className), host, placement.className);
        WireOne(b, placement, host, [&row](const std::string& id) { return FindById(row, id); });
        made.push_back(&b);
      }
      // Waits until all behaviours of the row are made and wired, so a handler can rely on the
      // others in its row.
      for (Behaviour* b : made) b->OnCreate();
    });
  }

  std::string file;
  const Registry& registry;
  // Ids already taken at scene level, used to refuse a second use.
  std::set<std::string> sceneIds;
};

std::unique_ptr<Scene> LoadScene(const std::filesystem::path& layoutFile, std::string name, int buildIndex,
                                 const Registry& registry) {
  return SceneLoader(layoutFile, registry).Load(std::move(name), buildIndex);
}

// ---------------------------------------------------------------------------------------------
// Build list

BuildList LoadBuildList(const std::filesystem::path& file, const std::filesystem::path& scenesFolder) {
  // Holds the parsed file for as long as the loop below reads from it.
  const std::shared_ptr<const Json> read = ReadJson(file);
  const Json& list = *read;
  if (!list.is_array()) throw LayoutError(file.string() + ": the build list is a list of scenes");
  BuildList scenes;
  // Scenes keep the file's order. One badly formed entry fails the whole list.
  for (const Json& entry : list) {
    if (!entry.is_object() || !entry.contains("layout") || !entry["layout"].is_string() ||
        (entry.contains("name") && !entry["name"].is_string()))
      throw LayoutError(file.string() + ": each scene is {\"name\": NAME, \"layout\": FILE}");
    // "name" is optional and becomes empty text when absent. The layout is only turned into a path
    // under the scenes folder, not opened, so a missing layout file shows when that scene is
    // loaded.
    scenes.push_back({entry.value("name", ""), scenesFolder / entry["layout"].get<std::string>()});
  }
  return scenes;
}

}  // namespace engine
