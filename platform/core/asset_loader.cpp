// Reads object trees from JSON: plain objects, template instances with overrides, and component
// fields through each component's declared fields. Everything is checked; the first problem
// becomes an AssetError naming the file, the object path and the field.
//
// A component entry is {"type": NAME, "enabled": BOOL (optional), FIELD: VALUE ...}; a field
// that is a record (a struct with its own VisitFields) is a JSON object of its own fields, and
// overrides may set "enabled" like any field.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/resources.h"
#include "platform/files/files.h"

namespace platform {

using Json = nlohmann::json;

namespace {

std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

// A name or id taken from the file, quoted and cut short for a message.
std::string Short(const std::string& text) {
  // The cut leaves 37 characters plus three dots, so the text between the quotes stays within 40.
  constexpr std::size_t kMostShown = 40;
  return "'" + (text.size() <= kMostShown ? text : text.substr(0, kMostShown - 3) + "...") + "'";
}

std::string Number(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// A world is a few MB at most; a file far beyond that is not one of ours.
constexpr std::size_t kMaxAssetBytes = std::size_t{32} << 20;
// Templates placed inside templates; real assets go three deep.
constexpr std::size_t kMaxTemplateNesting = 16;

}  // namespace

// Loads one file in two stages. Build creates the objects and components and notes in pending_
// which JSON belongs to which component; ApplyFields then fills the fields, once the whole tree
// and its ids exist. The notes point into the parsed JSON, so the document passed in must outlive
// the loader. A problem at any stage throws through Fail, leaving the asset half built for the
// caller to drop.
class AssetLoader {
 public:
  AssetLoader(Resources& resources, Engine& engine, std::string file, Resources::Asset& asset)
      : resources_(resources), engine_(engine), file_(std::move(file)), asset_(asset) {}

  void LoadTemplate(const Json& root) {
    asset_.roots.push_back(&Build(root, nullptr, ""));
    ApplyFields();
  }

  void LoadScene(const Json& root) {
    if (!root.is_object()) Fail("", "", "a scene file must hold an object, got " + Describe(root));
    for (const auto& [key, value] : root.items()) {
      if (key != "scene" && key != "objects") Fail("", key, "unknown key");
    }
    const auto objects = root.find("objects");
    if (objects == root.end() || !objects->is_array()) Fail("", "objects", "expected an array of objects");
    for (const Json& node : *objects) asset_.roots.push_back(&Build(node, nullptr, ""));
    ApplyFields();
  }

 private:
  // Both pointers are borrowed: the component belongs to an object of the asset, the fields to the
  // parsed document.
  struct PendingFields {
    Component* component;
    const Json* fields;
    std::string where;  // object path and component type, for messages
  };

  // Builds "FILE: PATH field 'NAME': WHAT". An empty path is shown as "/" and an empty field is
  // left out, so a scene without its list reads "FILE: / field 'objects': expected an array of
  // objects".
  [[noreturn]] void Fail(const std::string& objectPath, const std::string& field, const std::string& what) const {
    std::string msg = file_ + ": ";
    msg += objectPath.empty() ? "/" : objectPath;
    if (!field.empty()) msg += " field '" + field + "'";
    msg += ": " + what;
    throw AssetError(msg);
  }

  static Vec3 ReadVec3(const Json& j, bool& ok) {
    ok = j.is_array() && j.size() == 3 && std::all_of(j.begin(), j.end(), [](const Json& v) { return v.is_number(); });
    return ok ? Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()) : Vec3(0);
  }

  // The key must be present, as at() throws the JSON library's own exception rather than an
  // AssetError; Build asks contains() first.
  Vec3 Vec3Key(const Json& node, const char* key, const std::string& path) const {
    bool ok;
    const Vec3 v = ReadVec3(node.at(key), ok);
    if (!ok) Fail(path, key, "expected [x, y, z] numbers, got " + Describe(node.at(key)));
    return v;
  }

  // Creates the object for one node, then its children by recursion, and returns it. Ownership
  // goes to asset_.objects; the reference and the parent links only borrow. Component fields are
  // not read here, because a reference may name an object that comes later in the file.
  SceneObject& Build(const Json& node, SceneObject* parent, const std::string& parentPath) {
    if (!node.is_object()) Fail(parentPath, "", "an object must be a JSON object, got " + Describe(node));
    static const char* const kKeys[] = {"id",       "name",  "tag",        "layer",    "active",   "position",
                                        "rotation", "scale", "components", "children", "template", "overrides"};
    for (const auto& item : node.items()) {
      const std::string& key = item.key();
      // Unknown keys are refused before anything is created, so a misspelt key fails instead of
      // being silently ignored.
      if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }) == std::end(kKeys)) {
        Fail(parentPath, key, "unknown key");
      }
    }
    const bool isInstance = node.contains("template");
    std::string name;
    if (node.contains("name")) {
      if (!node["name"].is_string()) Fail(parentPath, "name", "expected a string, got " + Describe(node["name"]));
      name = node["name"].get<std::string>();
    }

    SceneObject* obj;
    std::string path;
    if (isInstance) {
      const Json& t = node["template"];
      if (!t.is_string()) Fail(parentPath, "template", "expected a template path, got " + Describe(t));
      // The nested template is loaded by a loader of its own, or comes from the cache, and its
      // tree is then cloned into this asset. Ids declared inside it are therefore not in ids_, and
      // references in this file cannot name them.
      Template proto = LoadNested(t.get<std::string>(), parentPath);
      obj = &CloneTree(*proto.root, engine_, asset_.objects, nullptr, proto.copyEntries);
      // An instance without a name, or with an empty one, keeps the name of the template's root;
      // the path for messages is built after this so that it shows the final name.
      if (!name.empty()) obj->SetName(name);
      path = parentPath + "/" + obj->name();
      if (node.contains("components")) Fail(path, "components", "a template instance changes components through 'overrides'");
    } else {
      if (node.contains("overrides")) Fail(parentPath + "/" + name, "overrides", "only a template instance has overrides");
      asset_.objects.push_back(std::make_unique<SceneObject>(engine_, name));
      obj = asset_.objects.back().get();
      path = parentPath + "/" + name;
    }
    if (parent) obj->transform().SetParent(&parent->transform(), false);

    if (node.contains("id")) {
      const Json& id = node["id"];
      if (!id.is_string() || id.get<std::string>().empty()) Fail(path, "id", "expected a non-empty string");
      // emplace does not replace an existing entry, so the second object with an id is reported
      // and the first keeps it.
      if (!ids_.emplace(id.get<std::string>(), obj).second) Fail(path, "id", "duplicate id " + Short(id.get<std::string>()));
    }
    if (node.contains("tag")) {
      if (!node["tag"].is_string()) Fail(path, "tag", "expected a string, got " + Describe(node["tag"]));
      obj->SetTag(node["tag"].get<std::string>());
    }
    if (node.contains("layer")) {
      const Json& l = node["layer"];
      // A value that is not a string becomes -1 and so shares the failure for a name that is no
      // layer.
      const int layer = l.is_string() ? engine_.layers().NameToLayer(l.get<std::string>()) : -1;
      if (layer < 0) Fail(path, "layer", "expected a layer name (" + engine_.layers().List() + "), got " + ShortJson(l));
      obj->SetLayer(layer);
    }
    if (node.contains("active")) {
      if (!node["active"].is_boolean()) Fail(path, "active", "expected true or false, got " + Describe(node["active"]));
      obj->activeSelf_ = node["active"].get<bool>();
    }
    // Only the keys present are applied, so an instance keeps the template's own value for each
    // one it leaves out.
    if (node.contains("position")) obj->transform().SetLocalPosition(Vec3Key(node, "position", path));
    if (node.contains("rotation")) obj->transform().SetLocalEulerAngles(Vec3Key(node, "rotation", path));
    if (node.contains("scale")) obj->transform().SetLocalScale(Vec3Key(node, "scale", path));

    if (node.contains("components")) {
      const Json& comps = node["components"];
      if (!comps.is_array()) Fail(path, "components", "expected an array, got " + Describe(comps));
      for (std::size_t i = 0; i < comps.size(); ++i) {
        const Json& c = comps[i];
        const std::string where = "components[" + std::to_string(i) + "]";
        if (!c.is_object()) Fail(path, where, "expected an object, got " + Describe(c));
        const auto type = c.find("type");
        if (type == c.end() || !type->is_string()) Fail(path, where + ".type", "expected a component type name");
        std::unique_ptr<Component> component = engine_.components().Create(type->get<std::string>());
        if (!component) Fail(path, where + ".type", "unknown component type " + Short(type->get<std::string>()));
        // Taken before the move: afterwards the unique_ptr is empty, while the component itself
        // stays at the same address.
        Component& added = *component;
        obj->AddComponent(std::move(component));
        pending_.push_back({&added, &c, path + " " + type->get<std::string>()});
      }
    }
    if (isInstance && node.contains("overrides")) {
      const Json& overrides = node["overrides"];
      if (!overrides.is_object()) Fail(path, "overrides", "expected an object of component types, got " + Describe(overrides));
      for (const auto& [type, fields] : overrides.items()) {
        Component* target = nullptr;
        // Looks at the instance's root object only, not at its children, and stops at the first
        // match. With two components of one type on the root, the second cannot be reached by
        // overrides.
        for (const auto& c : obj->components()) {
          if (engine_.components().NameOf(*c) == type) {
            target = c.get();
            break;
          }
        }
        if (!target) Fail(path, "overrides." + type, "the template has no component of that type");
        if (!fields.is_object()) Fail(path, "overrides." + type, "expected an object of fields, got " + Describe(fields));
        pending_.push_back({target, &fields, path + " " + type});
      }
    }
    if (node.contains("children")) {
      const Json& children = node["children"];
      if (!children.is_array()) Fail(path, "children", "expected an array, got " + Describe(children));
      // For an instance these are added under the cloned root, beside any children the template
      // brought along.
      for (const Json& child : children) Build(child, obj, path);
    }
    return *obj;
  }

  // Wraps a failure in the nested file in one of this file. The messages chain, so the reader sees
  // each file on the way from the outermost to the one with the actual problem.
  Template LoadNested(const std::string& path, const std::string& objectPath) {
    try {
      return resources_.LoadTemplate(path);
    } catch (const AssetError& e) {
      Fail(objectPath, "template", "cannot use template " + Short(path) + ": " + e.what());
    }
  }

  // Reads the fields of one component from its JSON object.
  class Reader final : public FieldVisitor {
   public:
    // Keeps references to all three arguments, so the fields and the where string must outlive the
    // reader.
    Reader(AssetLoader& loader, const Json& fields, const std::string& where) : loader_(loader), fields_(fields), where_(where) {}

    // The component drives the reading: its VisitFields calls this once per declared field, and
    // the reader looks up whether the file sets it. Names found are kept in seen_ for
    // CheckAllKnown.
    void Visit(const char* name, const FieldRef& field) override {
      const auto it = fields_.find(name);
      if (it == fields_.end()) return;  // not set in the file: the component's own default stays
      seen_.push_back(name);
      Read(name, *it, field);
    }

    // Call only after VisitFields has finished, since seen_ is filled by it; earlier, each field
    // would look unknown. "type" is read by Build and "enabled" by ApplyFields, so neither is
    // expected among the declared fields.
    void CheckAllKnown() const {
      for (const auto& [key, value] : fields_.items()) {
        if (key == "type" || key == "enabled") continue;
        if (std::find(seen_.begin(), seen_.end(), key) == seen_.end()) loader_.Fail(where_, key, "unknown field");
      }
    }

   private:
    [[noreturn]] void Wrong(const std::string& field, const std::string& expected, const Json& got) const {
      loader_.Fail(where_, field, "expected " + expected + ", got " + Describe(got));
    }

    // The length must match exactly. The size check against float comes before the cast, as
    // converting a double outside float's range is undefined. Entries are written as they pass, so
    // out may be partly filled when this returns false.
    static bool ReadFloats(const Json& j, std::size_t n, float* out) {
      if (!j.is_array() || j.size() != n) return false;
      for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        const double v = j[i].get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
        out[i] = static_cast<float>(v);
      }
      return true;
    }

    // Both ends are included. A bound that is infinite never rejects a finite value.
    void CheckRange(const std::string& name, double value, const FieldRule& rule) const {
      if (value >= rule.min && value <= rule.max) return;
      loader_.Fail(where_, name, "expected " + RangeText(rule) + ", got " + Number(value));
    }

    static std::string RangeText(const FieldRule& rule) {
      const bool low = std::isfinite(rule.min), high = std::isfinite(rule.max);
      if (low && high) return "a value from " + Number(rule.min) + " to " + Number(rule.max);
      if (low) return "a value of at least " + Number(rule.min);
      // Reached only with a finite maximum: were both ends open, a finite value would have passed
      // CheckRange and no text would be needed.
      return "a value of at most " + Number(rule.max);
    }

    void Read(const std::string& name, const Json& j, const FieldRef& f) {
      switch (f.kind) {
        case FieldKind::Bool:
          if (!j.is_boolean()) Wrong(name, "true or false", j);
          *static_cast<bool*>(f.ptr) = j.get<bool>();
          break;
        case FieldKind::Int: {
          // A number written with a fraction or exponent is refused even if its value is whole: 2
          // is accepted, 2.0 is not.
          if (!j.is_number_integer()) Wrong(name, "a whole number", j);
          // An unsigned value beyond int64 would wrap if read as one.
          const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= INT32_MAX
                                                   : j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX;
          // For example, 3000000000 is parsed as unsigned and exceeds INT32_MAX, so it stops here,
          // before get<int>() could cut it down to a wrong value.
          if (!fits) loader_.Fail(where_, name, "out of range, got " + ShortJson(j));
          const int value = j.get<int>();
          CheckRange(name, value, f.rule);
          *static_cast<int*>(f.ptr) = value;
          break;
        }
        case FieldKind::Float: {
          if (!j.is_number()) Wrong(name, "a number", j);
          const double value = j.get<double>();
          // 1e39 is a finite double but larger than the greatest float, about 3.4e38, so it is
          // refused rather than narrowed.
          if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
            loader_.Fail(where_, name, "out of range, got " + ShortJson(j));
          }
          CheckRange(name, value, f.rule);
          *static_cast<float*>(f.ptr) = static_cast<float>(value);
          break;
        }
        case FieldKind::String:
          if (!j.is_string()) Wrong(name, "a string", j);
          *static_cast<std::string*>(f.ptr) = j.get<std::string>();
          break;
        case FieldKind::Vec2: {
          Vec2& v = *static_cast<Vec2*>(f.ptr);
          if (!ReadFloats(j, 2, &v.x)) Wrong(name, "[x, y] numbers", j);
          // The rule holds for each component separately, not for the vector's length. The field
          // has already been written by now, but a failure throws and the asset is discarded with
          // it.
          for (int i = 0; i < 2; ++i) CheckRange(name, v[i], f.rule);
          break;
        }
        case FieldKind::Vec3: {
          Vec3& v = *static_cast<Vec3*>(f.ptr);
          if (!ReadFloats(j, 3, &v.x)) Wrong(name, "[x, y, z] numbers", j);
          for (int i = 0; i < 3; ++i) CheckRange(name, v[i], f.rule);
          break;
        }
        case FieldKind::Rgba: {
          float c[4] = {1, 1, 1, 1};
          // With three numbers the first call fails on the length before writing anything, so the
          // alpha keeps its initial 1.
          if (!ReadFloats(j, 4, c) && !ReadFloats(j, 3, c)) Wrong(name, "[r, g, b] or [r, g, b, a] numbers in 0..1", j);
          *static_cast<Rgba*>(f.ptr) = {c[0], c[1], c[2], c[3]};
          break;
        }
        case FieldKind::Enum: {
          if (!j.is_string()) Wrong(name, "a name", j);
          const auto it = std::find(f.enumNames.begin(), f.enumNames.end(), j.get<std::string>());
          if (it == f.enumNames.end()) loader_.Fail(where_, name, "unknown value " + Short(j.get<std::string>()));
          // The position in the name list is the stored value: the third name gives 2. The names
          // must therefore be listed in the order of the enumerators, which must count up from 0
          // without gaps.
          const auto value = static_cast<std::int64_t>(it - f.enumNames.begin());
          // The write must be as wide as the enum itself: a wider one would spill into the
          // neighbouring member, a narrower one would leave old bytes behind.
          switch (f.enumSize) {
            case 1: *static_cast<std::int8_t*>(f.ptr) = static_cast<std::int8_t>(value); break;
            case 2: *static_cast<std::int16_t*>(f.ptr) = static_cast<std::int16_t>(value); break;
            case 8: *static_cast<std::int64_t*>(f.ptr) = value; break;
            default: *static_cast<std::int32_t*>(f.ptr) = static_cast<std::int32_t>(value); break;
          }
          break;
        }
        case FieldKind::Ref: {
          if (j.is_null()) {
            f.ref->assignExact(f.ptr, nullptr);
            break;
          }
          // At least two characters, so that "#" alone, with no id after it, is refused; ids
          // themselves cannot be empty either.
          if (!j.is_string() || j.get<std::string>().size() < 2 || j.get<std::string>()[0] != '#') {
            Wrong(name, "a reference \"#id\"", j);
          }
          // Only noted here, since the target's id is looked up in ApplyFields after all fields
          // are read. The strings are copied because a nested reader's where is gone by then.
          loader_.refs_.push_back({f, j.get<std::string>().substr(1), where_, name});
          break;
        }
        case FieldKind::Template: {
          if (j.is_null()) {
            *static_cast<Template*>(f.ptr) = {};
            break;
          }
          // This load runs while the current file is still on the loading stack, so a template
          // with a field naming itself fails as including itself.
          if (!j.is_string()) Wrong(name, "a template path", j);
          *static_cast<Template*>(f.ptr) = loader_.LoadNested(j.get<std::string>(), where_ + " field '" + name + "'");
          break;
        }
        case FieldKind::List: {
          if (!j.is_array()) Wrong(name, "an array", j);
          // Sized once, before any entry is read, so the element addresses stored for pending
          // references are not moved by later growth.
          f.list->resize(f.ptr, j.size());
          for (std::size_t i = 0; i < j.size(); ++i) {
            FieldRef element = f.list->element(f.ptr, i);
            element.rule = f.rule;  // a list's rule holds for each of its entries
            // Entries go back through Read, so lists of records or of lists work, and a message
            // names the exact entry, such as 'points[2]'.
            Read(name + "[" + std::to_string(i) + "]", j[i], element);
          }
          break;
        }
        case FieldKind::Record: {
          if (!j.is_object()) Wrong(name, "an object of named fields", j);
          const std::string where = where_ + " field '" + name + "'";
          // A separate reader has its own seen_, so a key is checked against the record's fields
          // and not against those of the component around it.
          Reader nested(loader_, j, where);
          f.record->visit(f.ptr, nested);
          nested.CheckAllKnown();
          break;
        }
      }
    }

    AssetLoader& loader_;
    const Json& fields_;
    const std::string& where_;
    std::vector<std::string> seen_;
  };

  struct PendingRef {
    FieldRef field;  // lists may grow later only through this loader, so the pointer holds
    std::string id;
    std::string where;
    std::string name;
  };

  // Three passes whose order matters: reading fields fills refs_, resolving refs_ sets the fields
  // that point at objects, and only then can required fields be judged.
  void ApplyFields() {
    for (const PendingFields& p : pending_) {
      Reader reader(*this, *p.fields, p.where);
      p.component->VisitFields(reader);
      reader.CheckAllKnown();
      // Every component has the enabled flag, so it is read here rather than by each type.
      if (const auto enabled = p.fields->find("enabled"); enabled != p.fields->end()) {
        if (!enabled->is_boolean()) Fail(p.where, "enabled", "expected true or false, got " + Describe(*enabled));
        p.component->SetEnabled(enabled->get<bool>());
      }
    }
    // References last: every id of the file is known by now.
    for (const PendingRef& r : refs_) {
      const auto it = ids_.find(r.id);
      if (it == ids_.end()) Fail(r.where, r.name, "no object with id " + Short(r.id) + " in this file");
      // The field's own type decides what to take from the object; false means that the object
      // offers nothing suitable, which is an error rather than a null reference.
      if (!r.field.ref->assignFromObject(r.field.ptr, *it->second)) {
        Fail(r.where, r.name, "object " + Short("#" + r.id) + " has nothing of the field's type");
      }
    }
    // Checked once every reference is resolved: a required one may be set through an id.
    for (const PendingFields& p : pending_) {
      // Covers the components that have an entry in this file. Others brought in by a nested
      // template were checked when that template was loaded.
      RequiredChecker checker(*this, p.where);
      p.component->VisitFields(checker);
    }
  }

  // Fails on the first field declared required that is still null.
  class RequiredChecker final : public FieldVisitor {
   public:
    RequiredChecker(const AssetLoader& loader, const std::string& where) : loader_(loader), where_(where) {}
    void Visit(const char* name, const FieldRef& field) override {
      if (!field.rule.required) return;
      // Only references and templates can be null; the other kinds count as set, and lists and
      // records are not searched for required fields within them.
      const bool set = field.kind == FieldKind::Ref        ? field.ref->get(field.ptr) != nullptr
                       : field.kind == FieldKind::Template ? static_cast<bool>(*static_cast<Template*>(field.ptr))
                                                           : true;
      if (!set) loader_.Fail(where_, name, "must be set, but is null or missing");
    }

   private:
    const AssetLoader& loader_;
    const std::string& where_;
  };

  Resources& resources_;
  Engine& engine_;
  std::string file_;
  Resources::Asset& asset_;
  // Ids of this file alone; the objects are owned by asset_.objects.
  std::map<std::string, SceneObject*> ids_;
  std::vector<PendingFields> pending_;
  std::vector<PendingRef> refs_;
};

// Accepts relative paths with forward slashes whose parts are neither empty nor "." nor "..".
bool IsSafeAssetPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The comparison includes size() so that a trailing slash is caught: for "a/" the second round
  // starts at 2 and finds an empty part. For "a/b" start becomes 4 after the last part and the
  // loop ends.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

Resources::Resources(Engine& engine, std::string root) : engine_(engine), root_(std::move(root)) {}
Resources::~Resources() = default;

// Both caches are keyed by paths relative to the root, so they are emptied with it. This destroys
// the cached assets: Templates and scene lists handed out earlier point into them and must not be
// used afterwards.
void Resources::SetRoot(std::string root) {
  root_ = std::move(root);
  cache_.clear();
  exists_.clear();
}

Template Resources::LoadTemplate(std::string_view path) {
  const Asset& asset = Get(std::string(path), false);
  return Template{asset.roots.front(), asset.copyEntries};
}

// The answer is remembered either way, so a file added or removed later goes unnoticed until
// SetRoot. A file system error counts as not found instead of throwing.
bool Resources::Exists(std::string_view path) const {
  if (!IsSafeAssetPath(path)) return false;
  if (const auto it = exists_.find(path); it != exists_.end()) return it->second;
  std::error_code ec;
  const bool found =
      std::filesystem::is_regular_file((root_.empty() ? std::string() : root_ + "/") + std::string(path) + ".json", ec);
  exists_.emplace(path, found);
  return found;
}

// Returns the cached objects themselves, not copies; a second call for the same scene gives the
// same list.
const std::vector<SceneObject*>& Resources::LoadSceneObjects(std::string_view name) {
  return Get("Scenes/" + std::string(name), true).roots;
}

Template Resources::Load(std::string_view path) { return Engine::Current().resources().LoadTemplate(path); }

// Returns the asset from the cache, or reads, parses and builds it. Nested templates come back
// through here by way of the loader, with loading_ holding the paths still in progress, outermost
// first. Only a finished asset enters the cache, so a failed load is tried afresh next time.
const Resources::Asset& Resources::Get(const std::string& path, bool scene) {
  if (const auto it = cache_.find(path); it != cache_.end()) return *it->second;
  if (!IsSafeAssetPath(path)) throw AssetError("bad asset path '" + path + "': expected a relative path like Templates/Crate");
  const std::string file = (root_.empty() ? std::string() : root_ + "/") + path + ".json";
  // The cache cannot reveal a cycle, as an unfinished asset is not in it. If A places B and B
  // places A, loading_ holds A and B when A is asked for again, and the load stops here.
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    throw AssetError(file + ": the template includes itself");
  }
  // Counts files in progress, a scene included: with 16 open, the next one is refused.
  if (loading_.size() >= kMaxTemplateNesting) {
    throw AssetError(file + ": templates nested more than " + std::to_string(kMaxTemplateNesting) + " deep");
  }
  std::string why;
  const std::optional<std::string> content = files::ReadAllText(file, &why, kMaxAssetBytes);
  if (!content) throw AssetError(file + ": missing or unreadable (" + why + ")");
  JsonProblem problem;
  std::optional<Json> parsed = ParseJson(*content, &problem);
  // Byte offsets mean little to a person editing the file; give the line.
  if (!parsed) {
    throw AssetError(file + ": invalid JSON near line " + std::to_string(LineOfByte(*content, problem.byte)) + ": " +
                     problem.what);
  }
  // Must stay alive until the loader is done, because its pending entries point into this
  // document.
  const Json root = std::move(*parsed);

  auto asset = std::make_unique<Asset>();
  loading_.push_back(path);
  try {
    AssetLoader loader(*this, engine_, file, *asset);
    if (scene) {
      loader.LoadScene(root);
    } else {
      loader.LoadTemplate(root);
      // Taken after LoadTemplate has filled the fields and resolved the references, then kept with
      // the asset for each later clone. A scene does not get them.
      asset->copyEntries = CopyEntries(*asset->roots.front());
    }
  } catch (...) {
    // Without this a caller that catches the error would leave the path on the stack, and the next
    // attempt would be reported as a template including itself.
    loading_.pop_back();
    throw;
  }
  loading_.pop_back();
  // The map holds a pointer to the asset, so the reference returned stays valid while further
  // assets are added.
  return *cache_.emplace(path, std::move(asset)).first->second;
}

}  // namespace platform
