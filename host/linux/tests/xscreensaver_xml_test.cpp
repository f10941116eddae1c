// skarnvale.xml against what XScreenSaver's own hack descriptions (Debian's package ships about a
// hundred) look like, and against the program: every argument the settings page can produce
// parses cleanly, and the page's defaults are the defaults text's.
#include <expat.h>
#include <gtest/gtest.h>

#include <optional>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/linux/embedded_content.h"
#include "host/linux/native_options.h"
#include "host/linux/native_saver.h"

namespace skv {

namespace {

// A start tag with its attributes. The text is whatever arrived before the next start tag, so text
// after a child's end tag lands on the child.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
};

// A flat list: nesting is not kept, but the root is the first element because its start tag comes
// first.
struct Document {
  bool wellFormed = false;
  std::string error;
  std::vector<Element> elements;  // in document order
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* doc = static_cast<Document*>(data);
  Element e{name, {}, {}};
  // Expat passes names and values alternating in one null-terminated array, hence the step of two.
  for (int i = 0; attributes[i]; i += 2) e.attributes[attributes[i]] = attributes[i + 1];
  doc->elements.push_back(e);
}

// Expat may deliver one run of text in several calls, and the pieces are not null-terminated, so
// each is appended by its length.
void OnText(void* data, const XML_Char* text, int length) {
  auto* doc = static_cast<Document*>(data);
  if (!doc->elements.empty()) doc->elements.back().text.append(text, static_cast<std::size_t>(length));
}

Document Parse(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  Document doc;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &doc);
  XML_SetStartElementHandler(parser, OnStart);
  XML_SetCharacterDataHandler(parser, OnText);
  // The final 1 tells Expat that this is the whole document, so an element left open counts as an
  // error.
  doc.wellFormed = !text.empty() && XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  if (!doc.wellFormed) doc.error = XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  return doc;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Equality covers the render scale too, so an option that sets only that still counts as a change.
struct Applied {
  SaverSettings settings;
  std::optional<RenderScaleChoice> renderScale;  // the program's own option, no saver setting
  bool operator==(const Applied&) const = default;
};

// Lays the parsed line over freshly loaded defaults, so calls do not affect each other's settings
// and two lines can be compared by their results. `problems` is overwritten, not added to.
Applied Apply(const std::string& line, std::vector<std::string>* problems = nullptr) {
  RegisterEmbeddedContent();
  const DefaultSettings defaults = LoadProgramDefaults();
  const NativeOptions o = ParseNativeOptions(Words(line));
  Applied a{defaults.settings, o.renderScale};
  if (problems) *problems = o.problems;
  ApplyOptions(o, a.settings);
  return a;
}

// Replaces the first occurrence only; text without `what` comes back unchanged. With "%" and "50",
// "x %" becomes "x 50".
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

class XScreenSaverXmlTest : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture. Our own file is checked first, so a malformed one
  // fails even where XScreenSaver is not installed; the skip after it keeps the test body from
  // running.
  void SetUp() override {
    ours_ = Parse(SKV_HACK_XML);
    ASSERT_TRUE(ours_.wellFormed) << ours_.error;
    const std::filesystem::path debian = "/usr/share/xscreensaver/config";
    if (!std::filesystem::exists(debian)) GTEST_SKIP() << "xscreensaver's descriptions are not installed";
    for (const auto& entry : std::filesystem::directory_iterator(debian)) {
      if (entry.path().extension() != ".xml") continue;
      const Document d = Parse(entry.path().string());
      // An installed file that Expat rejects adds no vocabulary and does not count towards the
      // minimum below.
      if (!d.wellFormed) continue;
      ++debianFiles_;
      for (const Element& e : d.elements) {
        // Taking the reference creates the entry even for an element without attributes, so the
        // element itself still counts as known.
        std::set<std::string>& known = vocabulary_[e.name];
        for (const auto& [name, value] : e.attributes) known.insert(name);
      }
    }
    // With only a few files the vocabulary would be too thin to judge by, so at least 21 must have
    // parsed.
    ASSERT_GT(debianFiles_, 20);
  }

  Document ours_;
  int debianFiles_ = 0;
  // The union over the parsed files: an attribute is accepted if any of them uses it on that
  // element.
  std::map<std::string, std::set<std::string>> vocabulary_;  // element -> attributes seen
};

TEST_F(XScreenSaverXmlTest, UsesOnlyTheElementsAndAttributesXScreenSaverUses) {
  ASSERT_FALSE(ours_.elements.empty());
  const Element& root = ours_.elements.front();
  EXPECT_EQ(root.name, "screensaver");
  EXPECT_EQ(root.attributes.at("name"), "skarnvale");
  EXPECT_FALSE(root.attributes.at("_label").empty());
  int commands = 0, descriptions = 0;
  for (const Element& e : ours_.elements) {
    // This must come before the attribute loop, where vocabulary_[e.name] would insert an empty
    // entry for an unknown element.
    ASSERT_TRUE(vocabulary_.count(e.name)) << "<" << e.name << "> appears in none of XScreenSaver's files";
    for (const auto& [name, value] : e.attributes)
      EXPECT_TRUE(vocabulary_[e.name].count(name)) << "<" << e.name << " " << name << "> is not XScreenSaver's";
    if (e.name == "command") {
      ++commands;
      EXPECT_EQ(e.attributes.at("arg"), "--root");
    }
    if (e.name == "_description") {
      ++descriptions;
      EXPECT_GT(e.text.size(), 40u);
    }
    if (e.name == "number") {
      // The '%' is where the chosen number goes. Without it the other test's Replace would leave
      // the argument as it is, and low, high and default would all give the same line.
      EXPECT_NE(e.attributes.at("arg").find('%'), std::string::npos);
      const double low = std::stod(e.attributes.at("low"));
      const double high = std::stod(e.attributes.at("high"));
      const double def = std::stod(e.attributes.at("default"));
      EXPECT_LE(low, def);
      EXPECT_LE(def, high);
    }
  }
  EXPECT_EQ(commands, 1);
  EXPECT_EQ(descriptions, 1);
}

TEST_F(XScreenSaverXmlTest, EveryArgumentParsesAndTheDefaultsAreTheDefaultsText) {
  const Applied defaults = Apply("");
  // The description's command always carries --root, so it must leave the settings as they are.
  EXPECT_EQ(Apply("--root"), defaults);
  for (const Element& e : ours_.elements) {
    std::vector<std::string> lines;  // what the page can pass for this element
    if (e.name == "number") {
      const std::string arg = e.attributes.at("arg");
      // Both ends of the range are tried, so a page that allows more than the program accepts
      // shows up as a problem.
      lines = {Replace(arg, "%", e.attributes.at("low")), Replace(arg, "%", e.attributes.at("high"))};
      // At its default the page passes nothing; passing the default must change nothing.
      EXPECT_EQ(Apply(Replace(arg, "%", e.attributes.at("default"))), defaults) << arg;
    } else if (e.name == "boolean" || e.name == "option") {
      // A boolean's flag turns it away from its default; an option with no flag is the default.
      for (const char* key : {"arg-set", "arg-unset"})
        if (e.attributes.count(key)) lines.push_back(e.attributes.at(key));
    } else {
      continue;
    }
    for (const std::string& line : lines) {
      std::vector<std::string> problems;
      const Applied applied = Apply(line, &problems);
      EXPECT_TRUE(problems.empty()) << line << ": " << (problems.empty() ? "" : problems[0]);
      // Numbers are exempt because the low or high end may itself be the default.
      if (e.name != "number") {
        EXPECT_FALSE(applied == defaults) << line << " changes nothing";
      }
    }
  }
}

}  // namespace

}  // namespace skv
