// The policy templates (ADMX and its English ADML) against the agent: every value that the
// settings loader reads under the policy keys is one that a policy writes, in a form the loader
// takes, and nothing else; and the structure that the Group Policy editor relies on holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "config/registry_text.h"
#include "config/settings.h"
#include "core/text_case.h"
#include "core/utf8.h"
#include "sim_fixture.h"
#include "xml_document.h"

namespace idlewick {

namespace {

using test::XmlElement;

constexpr std::string_view kPolicyNamespace =
    "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions";

struct Templates {
    XmlElement admx;
    XmlElement adml;
    std::string error;  // why they could not be read; the rest is empty then
};

Templates ReadTemplates() {
    Templates t;
    const std::string dir = IDLEWICK_ADMX_DIR;
    for (auto [path, root] : {std::pair{dir + "/Idlewick.admx", &t.admx},
                              std::pair{dir + "/en-US/Idlewick.adml", &t.adml}}) {
        const auto text = test::ReadTextFile(path);
        if (!text) {
            t.error = path + ": cannot be read";
            return t;
        }
        test::XmlResult parsed = test::ParseXml(*text);
        if (!parsed.root) {
            t.error = path + ": " + parsed.error;
            return t;
        }
        *root = std::move(*parsed.root);
    }
    return t;
}

const Templates& TheTemplates() {
    static const Templates templates = ReadTemplates();
    return templates;
}

// The children of the first child of the name, or none when there is no such child.
std::vector<const XmlElement*> Grandchildren(const XmlElement& parent, std::string_view child,
                                             std::string_view grandchild) {
    const XmlElement* c = parent.Child(child);
    return c == nullptr ? std::vector<const XmlElement*>() : c->Children(grandchild);
}

std::vector<const XmlElement*> Policies() {
    return Grandchildren(TheTemplates().admx, "policies", "policy");
}
std::vector<const XmlElement*> Categories() {
    return Grandchildren(TheTemplates().admx, "categories", "category");
}
std::vector<const XmlElement*> PolicyElements(const XmlElement& policy) {
    const XmlElement* elements = policy.Child("elements");
    if (elements == nullptr) return {};
    std::vector<const XmlElement*> all;
    for (const XmlElement& e : elements->children) all.push_back(&e);
    return all;
}
std::string AttributeOf(const XmlElement& e, std::string_view name) {
    return e.Attribute(name).value_or("");
}

const XmlElement* AdmlResources() { return TheTemplates().adml.Child("resources"); }

std::map<std::string, const XmlElement*> AdmlTable(std::string_view table, std::string_view entry) {
    std::map<std::string, const XmlElement*> byId;
    if (AdmlResources() == nullptr) return byId;
    for (const XmlElement* e : Grandchildren(*AdmlResources(), table, entry)) {
        byId[AttributeOf(*e, "id")] = e;
    }
    return byId;
}

// The presentation control of an element, or null.
const XmlElement* PresentationControl(const XmlElement& policy, const XmlElement& element) {
    static const std::regex reference(R"(\$\(presentation\.([^)]*)\))");
    std::smatch match;
    const std::string presentation = AttributeOf(policy, "presentation");
    if (!std::regex_match(presentation, match, reference)) return nullptr;
    const auto presentations = AdmlTable("presentationTable", "presentation");
    const auto found = presentations.find(match[1]);
    if (found == presentations.end()) return nullptr;
    for (const XmlElement& control : found->second->children) {
        if (AttributeOf(control, "refId") == AttributeOf(element, "id")) return &control;
    }
    return nullptr;
}

// --- what the templates write

enum class Form { Dword, String, ExpandString, Unknown };

const char* FormName(Form form) {
    switch (form) {
        case Form::Dword: return "REG_DWORD";
        case Form::String: return "REG_SZ";
        case Form::ExpandString: return "REG_EXPAND_SZ";
        case Form::Unknown: break;
    }
    return "a form the agent's templates do not use";
}

// The form of a <value>-like element that holds one <decimal> or <string>.
Form FormOfValue(const XmlElement* holder) {
    if (holder == nullptr || holder->children.size() != 1) return Form::Unknown;
    const std::string& kind = holder->children[0].name;
    return kind == "decimal" ? Form::Dword : kind == "string" ? Form::String : Form::Unknown;
}

Form FormOfElement(const XmlElement& element) {
    if (element.name == "decimal") {
        return AttributeOf(element, "storeAsText") == "true" ? Form::String : Form::Dword;
    }
    if (element.name == "text") {
        return AttributeOf(element, "expandable") == "true" ? Form::ExpandString : Form::String;
    }
    if (element.name == "enum") {
        Form form = Form::Unknown;
        for (const XmlElement* item : element.Children("item")) {
            const Form itemForm = FormOfValue(item->Child("value"));
            if (form != Form::Unknown && itemForm != form) return Form::Unknown;
            form = itemForm;
        }
        return form;
    }
    return Form::Unknown;
}

// One value that an enabled policy writes: the policy's own value or one of its elements.
struct WrittenValue {
    std::string key;
    std::string name;
    Form form = Form::Unknown;
    const XmlElement* element = nullptr;  // null for the policy's own value
};

std::vector<WrittenValue> EnabledValues(const XmlElement& policy) {
    std::vector<WrittenValue> values;
    const std::string key = AttributeOf(policy, "key");
    if (policy.Attribute("valueName")) {
        // Without an enabledValue the editor writes the number 1.
        const XmlElement* enabled = policy.Child("enabledValue");
        values.push_back({key, AttributeOf(policy, "valueName"),
                          enabled == nullptr ? Form::Dword : FormOfValue(enabled), nullptr});
    }
    for (const XmlElement* element : PolicyElements(policy)) {
        values.push_back({element->Attribute("key").value_or(key),
                          AttributeOf(*element, "valueName"), FormOfElement(*element), element});
    }
    return values;
}

// The registry roots that a policy of the class writes to, as the simulated registry names them.
std::vector<std::string> RootsOfClass(const std::string& policyClass) {
    if (policyClass == "Machine") return {"hklm"};
    if (policyClass == "User") return {"hkcu"};
    if (policyClass == "Both") return {"hklm", "hkcu"};
    return {};
}

std::wstring Wide(std::string_view text) { return WideFromUtf8(text); }

// --- what the loader reads

bool IsPolicyKey(std::wstring_view keyPath) {
    const size_t slash = keyPath.find(L'\\');
    return slash != std::wstring_view::npos &&
           AsciiLower(keyPath.substr(slash + 1)).rfind(L"software\\policies\\", 0) == 0;
}

using ValueNames = std::set<std::pair<std::wstring, std::wstring>>;  // key path, value name

// Every value under a policy key that LoadSettings asks for when every value that it asks for
// exists. Found by loading again with each key and value seen so far present, each value the
// number 1 (which turns every gate on), until no new one is asked for.
ValueNames PolicyValuesTheLoaderReads() {
    std::set<std::wstring> keys;
    ValueNames values;
    for (int round = 0; round < 100; ++round) {
        sim::Reset();
        Settings = AgentSettings{};
        for (const std::wstring& key : keys) sim::AddRegistryKey(key);
        for (const auto& [key, name] : values) sim::SetRegistryDword(key, name, 1);
        LoadSettings();
        const size_t known = keys.size() + values.size();
        for (const std::wstring& key : sim::RegistryKeysOpened()) {
            if (IsPolicyKey(key)) keys.insert(key);
        }
        for (const sim::RegistryQuery& query : sim::RegistryQueries()) {
            if (IsPolicyKey(query.keyPath)) values.insert({query.keyPath, query.name});
        }
        if (keys.size() + values.size() == known) return values;
    }
    ADD_FAILURE() << "the loader keeps asking for new values";
    return values;
}

ValueNames PolicyValuesTheTemplatesWrite() {
    ValueNames values;
    for (const XmlElement* policy : Policies()) {
        for (const std::string& root : RootsOfClass(AttributeOf(*policy, "class"))) {
            for (const WrittenValue& v : EnabledValues(*policy)) {
                values.insert({Wide(root + "\\" + v.key), Wide(v.name)});
            }
        }
    }
    return values;
}

std::string Listed(const ValueNames& values) {
    std::string text;
    for (const auto& [key, name] : values) text += "\n  " + Utf8FromWide(key + L" : " + name);
    return text;
}

// --- writing a policy into the simulated registry and finding its values in Settings

std::vector<int64_t> NumberFields(const AgentSettings& s) {
    std::vector<int64_t> fields = {s.Cleanup,           s.ForceDisconnect,
                                   s.ForceQuit,         s.IgnoreFullScreen,
                                   s.KioskMode,         s.IncludeInjectedInput,
                                   s.EnableIdleActions, s.StartTime,
                                   s.EndTime,           s.EnableSessionLimit,
                                   s.SessionLimit,      s.EnableNotificationMessage,
                                   s.EnableRestBreaks,  s.BreakPeriod,
                                   s.WorkingPeriod};
    fields.push_back(s.EventLog);
    for (const IdleLevel& level : s.Levels) {
        fields.push_back(level.timeMs);
        fields.push_back(level.action);
    }
    fields.push_back(s.HoldForDisplayRequests);
    fields.push_back(s.DisplayHoldLimit);
    return fields;
}

std::vector<std::wstring> TextFields(const AgentSettings& s) {
    return {s.IdleMessage,
            s.IdleEndPrograms,
            s.SessionDataPath,
            s.SessionLimitMessage,
            s.LogoffButtonText,
            s.ContinueButtonText,
            s.NotificationMessageFilePath,
            s.NotificationContinueButtonText,
            s.RestBreakMessage};
}

bool SameSettings(const AgentSettings& a, const AgentSettings& b) {
    return NumberFields(a) == NumberFields(b) && TextFields(a) == TextFields(b);
}

// Seconds after midnight of an "H:MM" or "HH:MM" text, or nothing for any other text.
std::optional<int64_t> TimeOfDay(const std::string& text) {
    static const std::regex time(R"(([01]?[0-9]|2[0-3]):([0-5][0-9]))");
    std::smatch match;
    if (!std::regex_match(text, match, time)) return std::nullopt;
    return std::stoll(match[1]) * 3600 + std::stoll(match[2]) * 60;
}

// The sample that a test writes for the k-th element of a policy: numbers within the element's
// range and apart from each other and from the on value 1, the non-zero choices of a list in
// turn, and for a text the presentation's default (which shows the form an administrator
// enters, such as a time of day) or a text of its own.
struct Sample {
    uint32_t number = 0;
    std::string text;
};

Sample SampleFor(const XmlElement& policy, const XmlElement& element, int k) {
    Sample sample;
    if (element.name == "decimal") {
        const uint32_t min = std::stoul(element.Attribute("minValue").value_or("0"));
        const uint32_t max = std::stoul(element.Attribute("maxValue").value_or("9999"));
        sample.number = std::min(max, min + 10 * static_cast<uint32_t>(k));
    } else if (element.name == "enum") {
        std::vector<uint32_t> choices;
        for (const XmlElement* item : element.Children("item")) {
            const XmlElement* value = item->Child("value");
            if (value == nullptr || value->Child("decimal") == nullptr) continue;
            const uint32_t v = std::stoul(AttributeOf(*value->Child("decimal"), "value"));
            if (v != 0) choices.push_back(v);
        }
        if (!choices.empty()) sample.number = choices[k % choices.size()];
    }
    if (element.name != "text") {
        sample.text = std::to_string(sample.number);  // a number stored as text
        return sample;
    }
    const XmlElement* control = PresentationControl(policy, element);
    const XmlElement* preset = control == nullptr ? nullptr : control->Child("defaultValue");
    sample.text = preset != nullptr && !preset->text.empty() ? preset->text
                                                             : "Sample text " + std::to_string(k);
    return sample;
}

void WriteValue(const std::string& root, const WrittenValue& v, Form form, const Sample& sample) {
    const std::wstring key = Wide(root + "\\" + v.key);
    if (form == Form::Dword) {
        sim::SetRegistryDword(key, Wide(v.name), sample.number);
    } else {
        sim::SetRegistryString(
            key, Wide(v.name), Wide(sample.text),
            form == Form::ExpandString ? registry_type::ExpandString : registry_type::String);
    }
}

// Writes what the editor writes for an enabled policy, each element with its sample; the
// element `plainElement` is written as a plain REG_SZ of `plainText` instead.
void WriteEnabled(const std::string& root, const XmlElement& policy,
                  const XmlElement* plainElement = nullptr, const std::string& plainText = "") {
    int k = 0;
    for (const WrittenValue& v : EnabledValues(policy)) {
        if (v.element == nullptr) {
            Sample on;
            const XmlElement* enabled = policy.Child("enabledValue");
            const XmlElement* number = enabled == nullptr ? nullptr : enabled->Child("decimal");
            on.number = number == nullptr ? 1 : std::stoul(AttributeOf(*number, "value"));
            on.text = enabled != nullptr && enabled->Child("string") != nullptr
                          ? enabled->Child("string")->text
                          : "";
            WriteValue(root, v, v.form, on);
            continue;
        }
        ++k;
        if (v.element == plainElement) {
            WriteValue(root, v, Form::String, {0, plainText});
        } else {
            WriteValue(root, v, v.form, SampleFor(policy, *v.element, k));
        }
    }
}

// Writes what the editor writes for a disabled policy: its own disabled value, no element. A
// policy without a disabled value writes nothing.
void WriteDisabled(const std::string& root, const XmlElement& policy) {
    const XmlElement* disabled = policy.Child("disabledValue");
    if (disabled == nullptr) return;
    const Form form = FormOfValue(disabled);
    if (form == Form::Unknown) {
        ADD_FAILURE() << "the disabled value is " << FormName(form);
        return;
    }
    Sample off;
    if (form == Form::Dword) {
        off.number = std::stoul(AttributeOf(*disabled->Child("decimal"), "value"));
    } else if (form == Form::String) {
        off.text = disabled->Child("string")->text;
    }
    WriteValue(root, {AttributeOf(policy, "key"), AttributeOf(policy, "valueName"), form}, form,
               off);
}

AgentSettings LoadedSettings() {
    Settings = AgentSettings{};
    LoadSettings();
    return Settings;
}

class PolicyTemplatesTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        ASSERT_EQ(TheTemplates().error, "");
        ASSERT_FALSE(Policies().empty());
    }
};

// --- the cross-check against the loader

TEST_F(PolicyTemplatesTest, WriteExactlyTheValuesThatTheLoaderReads) {
    const ValueNames read = PolicyValuesTheLoaderReads();
    const ValueNames written = PolicyValuesTheTemplatesWrite();
    ValueNames missing;
    ValueNames unknown;
    std::set_difference(read.begin(), read.end(), written.begin(), written.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(written.begin(), written.end(), read.begin(), read.end(),
                        std::inserter(unknown, unknown.end()));
    EXPECT_TRUE(missing.empty()) << "read by the loader, written by no policy:" << Listed(missing);
    EXPECT_TRUE(unknown.empty()) << "written by a policy, never read:" << Listed(unknown);
    EXPECT_GT(read.size(), 0u);
}

TEST_F(PolicyTemplatesTest, EveryValueHasAFormTheAgentTakes) {
    for (const XmlElement* policy : Policies()) {
        for (const WrittenValue& v : EnabledValues(*policy)) {
            EXPECT_NE(v.form, Form::Unknown) << AttributeOf(*policy, "name") << " : " << v.name;
        }
    }
}

// Every element of an enabled policy, written in the template's form, arrives in Settings:
// a number as itself or in milliseconds from minutes, a text as itself, a time of day in
// seconds. A number written as text, or a time written as a number, is lost on the way.
TEST_F(PolicyTemplatesTest, EnabledPolicyCarriesEveryElementIntoTheSettings) {
    for (const std::string root : {"hklm", "hkcu"}) {
        for (const XmlElement* policy : Policies()) {
            SCOPED_TRACE(root + " " + AttributeOf(*policy, "name"));
            sim::Reset();
            WriteEnabled(root, *policy);
            const AgentSettings loaded = LoadedSettings();
            // A switch that is on by default (EventLog) changes nothing when enabled: what it
            // does shows against its Disabled form, which for the others is the default.
            AgentSettings without{};
            if (SameSettings(loaded, without)) {
                sim::Reset();
                WriteDisabled(root, *policy);
                without = LoadedSettings();
            }
            EXPECT_FALSE(SameSettings(loaded, without)) << "the policy changes nothing";

            std::vector<int64_t> numbers = NumberFields(loaded);
            std::vector<std::wstring> texts = TextFields(loaded);
            // Each field carries one element's value; a found field is used up.
            auto takeNumber = [&numbers](int64_t value) {
                const auto found = std::find(numbers.begin(), numbers.end(), value);
                if (found == numbers.end()) return false;
                numbers.erase(found);
                return true;
            };
            auto takeText = [&texts](const std::wstring& value) {
                const auto found = std::find(texts.begin(), texts.end(), value);
                if (found == texts.end()) return false;
                texts.erase(found);
                return true;
            };
            int k = 0;
            for (const WrittenValue& v : EnabledValues(*policy)) {
                if (v.element == nullptr) continue;
                const Sample sample = SampleFor(*policy, *v.element, ++k);
                if (v.form == Form::Dword) {
                    EXPECT_TRUE(takeNumber(sample.number) || takeNumber(sample.number * 60000LL))
                        << v.name << " written as a number does not arrive as that number";
                } else if (const auto seconds = TimeOfDay(sample.text)) {
                    EXPECT_TRUE(takeNumber(*seconds))
                        << v.name << " written as the time " << sample.text
                        << " does not arrive as that time";
                } else {
                    EXPECT_TRUE(takeText(Wide(sample.text)))
                        << v.name << " written as " << FormName(v.form) << " \"" << sample.text
                        << "\" does not arrive as that text";
                }
            }
        }
    }
}

// A text is an expandable string exactly where the agent expands environment variables itself,
// so that a "%" means the same in a policy as in the other sources.
TEST_F(PolicyTemplatesTest, TextsAreExpandableWhereTheAgentExpandsThem) {
    const std::string written = "%USERNAME%-sample";
    for (const XmlElement* policy : Policies()) {
        for (const WrittenValue& v : EnabledValues(*policy)) {
            if (v.element == nullptr || v.element->name != "text") continue;
            if (TimeOfDay(SampleFor(*policy, *v.element, 1).text)) continue;
            SCOPED_TRACE(AttributeOf(*policy, "name") + " : " + v.name);
            sim::Reset();
            WriteEnabled("hkcu", *policy, v.element, written);
            const std::vector<std::wstring> texts = TextFields(LoadedSettings());
            const bool expanded =
                std::find(texts.begin(), texts.end(), L"jdoe-sample") != texts.end();
            const bool kept = std::find(texts.begin(), texts.end(), Wide(written)) != texts.end();
            ASSERT_TRUE(expanded || kept) << "the text does not arrive in the settings";
            EXPECT_EQ(v.form == Form::ExpandString, expanded)
                << (expanded ? "the agent expands it: it must be expandable"
                             : "the agent takes it as written: it must not be expandable");
        }
    }
}

// "Disabled" in the user's policy wins over "Enabled" in the computer's: a policy with a value
// of its own (a switch or a gate) switches off what another source switched on.
TEST_F(PolicyTemplatesTest, DisabledUserPolicyOverridesEnabledMachinePolicy) {
    for (const XmlElement* policy : Policies()) {
        if (!policy->Attribute("valueName")) continue;
        SCOPED_TRACE(AttributeOf(*policy, "name"));
        sim::Reset();
        WriteEnabled("hklm", *policy);
        const AgentSettings enabled = LoadedSettings();
        WriteDisabled("hkcu", *policy);
        EXPECT_FALSE(SameSettings(LoadedSettings(), enabled)) << "disabling changes nothing";
    }
}

// --- structure

// Group Policy editors refuse a template whose root, namespace or revisions are missing.
TEST_F(PolicyTemplatesTest, RootsCarryTheNamespaceAndRevisions) {
    static const std::regex revision(R"([0-9]+\.[0-9]+)");
    const Templates& t = TheTemplates();
    for (const auto& [root, name] : {std::pair{&t.admx, "policyDefinitions"},
                                     std::pair{&t.adml, "policyDefinitionResources"}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(root->name, name);
        EXPECT_EQ(AttributeOf(*root, "xmlns"), kPolicyNamespace);
        EXPECT_TRUE(std::regex_match(AttributeOf(*root, "revision"), revision));
        EXPECT_EQ(AttributeOf(*root, "schemaVersion"), "1.0");
    }
    const XmlElement* target = t.admx.Child("policyNamespaces") == nullptr
                                   ? nullptr
                                   : t.admx.Child("policyNamespaces")->Child("target");
    ASSERT_NE(target, nullptr);
    EXPECT_NE(AttributeOf(*target, "prefix"), "");
    EXPECT_NE(AttributeOf(*target, "namespace"), "");
    // The editor loads the language file only when its revision reaches the one required.
    const XmlElement* resources = t.admx.Child("resources");
    ASSERT_NE(resources, nullptr);
    const std::string required = AttributeOf(*resources, "minRequiredRevision");
    ASSERT_TRUE(std::regex_match(required, revision)) << required;
    EXPECT_LE(std::stod(required), std::stod(AttributeOf(t.adml, "revision")));
}

TEST_F(PolicyTemplatesTest, IdsAreUnique) {
    auto expectUnique = [](const std::vector<const XmlElement*>& entries, std::string_view by,
                           const std::string& what) {
        std::set<std::string> seen;
        for (const XmlElement* e : entries) {
            const std::string id = AttributeOf(*e, by);
            EXPECT_NE(id, "") << what << " without " << by << " on line " << e->line;
            EXPECT_TRUE(seen.insert(id).second) << what << " " << id << " is given twice";
        }
    };
    expectUnique(Categories(), "name", "category");
    expectUnique(Policies(), "name", "policy");
    const XmlElement* supported = TheTemplates().admx.Child("supportedOn");
    ASSERT_NE(supported, nullptr);
    expectUnique(Grandchildren(*supported, "definitions", "definition"), "name", "definition");
    ASSERT_NE(AdmlResources(), nullptr);
    expectUnique(Grandchildren(*AdmlResources(), "stringTable", "string"), "id", "string");
    expectUnique(Grandchildren(*AdmlResources(), "presentationTable", "presentation"), "id",
                 "presentation");
    for (const XmlElement* policy : Policies()) {
        expectUnique(PolicyElements(*policy), "id", "element of " + AttributeOf(*policy, "name"));
    }
}

// Every $(string.X) and $(presentation.X) of the ADMX exists in the ADML, and the ADML holds
// nothing that the ADMX does not use.
TEST_F(PolicyTemplatesTest, ReferencesResolveAndEveryResourceIsUsed) {
    static const std::regex reference(R"(\$\((string|presentation)\.([^)]*)\))");
    const auto strings = AdmlTable("stringTable", "string");
    const auto presentations = AdmlTable("presentationTable", "presentation");
    std::set<std::string> usedStrings;
    std::set<std::string> usedPresentations;
    std::vector<const XmlElement*> pending = {&TheTemplates().admx};
    while (!pending.empty()) {
        const XmlElement* e = pending.back();
        pending.pop_back();
        for (const XmlElement& child : e->children) pending.push_back(&child);
        for (const auto& [name, value] : e->attributes) {
            for (std::sregex_iterator m(value.begin(), value.end(), reference), end; m != end;
                 ++m) {
                const bool isString = (*m)[1] == "string";
                const std::string id = (*m)[2];
                const bool exists =
                    isString ? strings.count(id) != 0 : presentations.count(id) != 0;
                EXPECT_TRUE(exists) << (*m)[0] << " on line " << e->line << " is not in the ADML";
                (isString ? usedStrings : usedPresentations).insert(id);
            }
        }
    }
    for (const auto& [id, e] : strings) {
        EXPECT_EQ(usedStrings.count(id), 1u) << "string " << id << " is not used";
        EXPECT_NE(e->text, "") << "string " << id << " is empty";
    }
    for (const auto& [id, e] : presentations) {
        EXPECT_EQ(usedPresentations.count(id), 1u) << "presentation " << id << " is not used";
    }
}

TEST_F(PolicyTemplatesTest, CategoriesFormOneTreeAndEachHoldsOneSubkey) {
    std::set<std::string> names;
    std::vector<std::string> tops;
    for (const XmlElement* c : Categories()) names.insert(AttributeOf(*c, "name"));
    for (const XmlElement* c : Categories()) {
        const XmlElement* parent = c->Child("parentCategory");
        if (parent == nullptr) {
            tops.push_back(AttributeOf(*c, "name"));
        } else {
            EXPECT_EQ(names.count(AttributeOf(*parent, "ref")), 1u) << AttributeOf(*c, "name");
        }
    }
    ASSERT_EQ(tops.size(), 1u) << "one category holds all the others";
    const XmlElement* supportedOn = TheTemplates().admx.Child("supportedOn");
    ASSERT_NE(supportedOn, nullptr);
    std::set<std::string> supported;
    for (const XmlElement* d : Grandchildren(*supportedOn, "definitions", "definition")) {
        supported.insert(AttributeOf(*d, "name"));
    }
    std::map<std::string, std::set<std::string>> keysOfCategory;
    for (const XmlElement* policy : Policies()) {
        const std::string name = AttributeOf(*policy, "name");
        const XmlElement* parent = policy->Child("parentCategory");
        ASSERT_NE(parent, nullptr) << name;
        const std::string category = AttributeOf(*parent, "ref");
        EXPECT_EQ(names.count(category), 1u) << name;
        EXPECT_NE(category, tops[0]) << name << " belongs in a category of its subkey";
        keysOfCategory[category].insert(AttributeOf(*policy, "key"));
        const XmlElement* on = policy->Child("supportedOn");
        EXPECT_TRUE(on != nullptr && supported.count(AttributeOf(*on, "ref")) == 1) << name;
        EXPECT_NE(AttributeOf(*policy, "explainText"), "") << name;
        EXPECT_FALSE(RootsOfClass(AttributeOf(*policy, "class")).empty()) << name;
    }
    for (const auto& [category, keys] : keysOfCategory) {
        EXPECT_EQ(keys.size(), 1u) << "category " << category << " mixes subkeys";
    }
}

// Each element has exactly one control of its kind in the policy's presentation, whose default
// the element accepts.
TEST_F(PolicyTemplatesTest, PresentationsMatchTheirElements) {
    static const std::map<std::string, std::string> kControl = {
        {"decimal", "decimalTextBox"}, {"text", "textBox"},           {"enum", "dropdownList"},
        {"boolean", "checkBox"},       {"multiText", "multiTextBox"}, {"list", "listBox"}};
    const auto presentations = AdmlTable("presentationTable", "presentation");
    for (const XmlElement* policy : Policies()) {
        const std::string name = AttributeOf(*policy, "name");
        const auto elements = PolicyElements(*policy);
        if (elements.empty()) {
            EXPECT_FALSE(policy->Attribute("presentation").has_value()) << name;
            continue;
        }
        std::set<std::string> ids;
        for (const XmlElement* element : elements) {
            const std::string id = AttributeOf(*element, "id");
            ids.insert(id);
            const XmlElement* control = PresentationControl(*policy, *element);
            ASSERT_NE(control, nullptr) << name << " : " << id << " has no control";
            ASSERT_EQ(kControl.count(element->name), 1u) << element->name;
            EXPECT_EQ(control->name, kControl.at(element->name)) << name << " : " << id;
            if (element->name == "decimal" && control->Attribute("defaultValue")) {
                const auto v = std::stoll(*control->Attribute("defaultValue"));
                EXPECT_GE(v, std::stoll(element->Attribute("minValue").value_or("0"))) << id;
                EXPECT_LE(v, std::stoll(element->Attribute("maxValue").value_or("9999"))) << id;
            }
            if (element->name == "enum" && control->Attribute("defaultItem")) {
                EXPECT_LT(std::stoul(*control->Attribute("defaultItem")),
                          element->Children("item").size())
                    << id;
            }
        }
        // No control of the presentation points at an element that the policy lacks.
        const std::string presentation = AttributeOf(*policy, "presentation");
        for (const auto& [id, p] : presentations) {
            if (presentation != "$(presentation." + id + ")") continue;
            for (const XmlElement& control : p->children) {
                if (control.Attribute("refId")) {
                    EXPECT_EQ(ids.count(AttributeOf(control, "refId")), 1u)
                        << name << " : " << AttributeOf(control, "refId");
                }
            }
        }
    }
}

}  // namespace

// The reader itself: the template tests can only trust what it refuses.
TEST(XmlDocumentTest, ReadsWhatTheTemplatesUseAndRefusesTheRest) {
    const auto ok = test::ParseXml(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->\n"
        "<a x='1' y=\"&lt;&#65;&#x42;&#xE9;&#x20AC;&#x1F600;\">"
        "t&amp;u<b/><c z=\"2\">v</c></a>\n");
    ASSERT_TRUE(ok.root) << ok.error;
    EXPECT_EQ(ok.root->name, "a");
    EXPECT_EQ(ok.root->Attribute("y"), "<AB\u00E9\u20AC\U0001F600");
    EXPECT_EQ(ok.root->text, "t&u");
    ASSERT_EQ(ok.root->children.size(), 2u);
    EXPECT_EQ(ok.root->Child("c")->text, "v");
    EXPECT_EQ(ok.root->Child("c")->line, 3);

    const struct {
        const char* document;
        const char* error;
    } kBroken[] = {
        {"<a><b></a>", "line 1: </a> closes <b>"},
        {"<a>", "line 1: <a> is not closed"},
        {"<a x='1' x='2'/>", "line 1: attribute x given twice"},
        {"<a x=1/>", "line 1: quoted value expected for x"},
        {"<a>&nbsp;</a>", "line 1: unknown entity &nbsp;"},
        {"<a/><b/>", "line 1: content after the root element"},
        {"<!DOCTYPE a><a/>", "line 1: declarations and processing instructions are not accepted"},
        {"<a>\n<!-- x -- y --></a>", "line 2: \"--\" inside a comment"},
        {"<a><![CDATA[x]]></a>", "line 1: CDATA and processing instructions are not accepted"},
        {"<a x='1'y='2'/>", "line 1: blank expected between attributes"},
        {"", "line 1: no root element"},
    };
    for (const auto& c : kBroken) {
        const auto result = test::ParseXml(c.document);
        EXPECT_FALSE(result.root) << c.document;
        EXPECT_EQ(result.error, c.error) << c.document;
    }
}

}  // namespace idlewick
