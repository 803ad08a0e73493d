/*
 * Checks that the script from LoginScript fills nick and password into the first form and calls
 * Login(), on a page of the expected origin only, and that the texts stay data inside their string
 * literals. The first tests compare script text directly. The others go through RunOnFakePage,
 * which puts a small fake page before the script and a JSON report after it and runs the whole in
 * node, so node must be on the path.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "route/LoginScript.h"

namespace kronvel {
namespace {

// Nothing connects to it; it is just compared with the origin of the fake page.
constexpr const char* kGameOrigin = "http://127.0.0.1:8123";

TEST(JavaScriptString, EscapesEverythingThatCouldEndTheLiteral) {
  // Control and non-ASCII characters become four-digit escapes, and one beyond U+FFFF becomes a
  // surrogate pair: U+1F600 gives D83D and DE00. Each invalid byte yields its own FFFD, so the
  // encoded surrogate gives three. The text with the zero byte needs its length of 8 spelled out,
  // or it would end after "nul".
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"", R"("")"},
      {"Ivan_1", R"("Ivan_1")"},
      {"a\"b", R"("a\"b")"},
      {"a\\b\\", R"("a\\b\\")"},
      {"it's", R"("it's")"},
      {"line\nbreak\r\n", R"("line\u000Abreak\u000D\u000A")"},
      {std::string("nul\0tab\t", 8), R"("nul\u0000tab\u0009")"},
      {"Ник", R"("\u041D\u0438\u043A")"},
      {"\u2028\u2029", R"("\u2028\u2029")"},
      {"\U0001F600", R"("\uD83D\uDE00")"},
      {"bad\xFF\xC3", R"("bad\uFFFD\uFFFD")"},
      {"\xED\xA0\x80", R"("\uFFFD\uFFFD\uFFFD")"},  // an encoded surrogate
      {"</script>", R"("</script>")"},
  };
  for (const auto& [text, literal] : rows)
    EXPECT_EQ(JavaScriptString(text), literal) << literal;
}

// Whatever the nick and the password, the script around them stays the same.
TEST(LoginScript, NickAndPasswordOnlyAppearAsLiterals) {
  // Replaces the three literals by a mark, so that what remains is the fixed part of the script
  // and can be compared between different texts.
  const auto frame = [](const std::string& nick, const std::string& password,
                        const std::string& origin) {
    std::string script = LoginScript(nick, password, origin);
    for (const std::string& literal :
         {JavaScriptString(origin), JavaScriptString(nick), JavaScriptString(password)}) {
      const std::size_t at = script.find(literal);
      // An ASSERT would not compile here, since it returns without a value; hence the separate
      // check before the replacement.
      EXPECT_NE(at, std::string::npos);
      if (at != std::string::npos)
        script.replace(at, literal.size(), "@");
    }
    return script;
  };
  const std::string plain = frame("nick", "secret", kGameOrigin);
  // Guards the comparison below, which two equally useless scripts would pass as well.
  EXPECT_NE(plain.find("Login()"), std::string::npos);
  EXPECT_EQ(frame("\"); Injected(); (\"", "\\\n\"+Injected()+\"", "\") || Injected(); (\""), plain);
}

// Runs the script in node against a fake start page of the origin given and
// reports what the page saw: the two field values and the calls made.
nlohmann::json RunOnFakePage(const std::string& script, int forms, int elements,
                             const std::string& origin = kGameOrigin) {
  // The order matters: the fakes must exist before the script runs, and the report reads what it
  // left behind. An error escaping the script would stop node before the report. A field index
  // past the end gives null, as in a browser.
  const std::string page =
      "var location = {origin: " + JavaScriptString(origin) +
      "};\n"
      "var calls = [];\n"
      "var fields = [];\n"
      "for (var i = 0; i < " +
      std::to_string(elements) +
      "; ++i) fields.push({value: ''});\n"
      "var document = {forms: {length: " +
      std::to_string(forms) +
      ", item: function (i) { return {elements: {item: function (j) {\n"
      "  return j < fields.length ? fields[j] : null; }}}; }}};\n"
      "function Login() { calls.push('Login'); }\n"
      "function Injected() { calls.push('Injected'); }\n" +
      script +
      "console.log(JSON.stringify({fields: fields.map(function (f) { return f.value; }),\n"
      "                            calls: calls}));\n";
  // The process id keeps test processes running at the same time from overwriting each other's
  // page.
  const auto path = std::filesystem::temp_directory_path() /
                    ("kronvel-login-" + std::to_string(::getpid()) + ".js");
  if (!WriteFileAtomically(path.string(), page)) {
    ADD_FAILURE() << "cannot write " << path;
    return {};
  }
  std::string output;
  // Error output is merged in, so a node failure spoils the JSON and its text appears in the test
  // message.
  if (FILE* pipe = popen(("node " + path.string() + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
      output.append(buffer, read);
    pclose(pipe);
  }
  std::filesystem::remove(path);
  // With exceptions turned off, bad JSON comes back as a discarded value that can be tested.
  const nlohmann::json result = nlohmann::json::parse(output, nullptr, false);
  if (result.is_discarded())
    ADD_FAILURE() << "node said: " << output;
  return result;
}

bool HaveNode() {
  return std::system("command -v node > /dev/null 2>&1") == 0;
}

TEST(LoginScript, FillsTheFirstFormAndLogsInWhateverTheTexts) {
  // Without node the test fails instead of being skipped, so the check cannot drop out unnoticed.
  ASSERT_TRUE(HaveNode()) << "node is needed to run the login script (scripts/install-deps)";
  // Quotes, backslashes, line ends, a closing script tag and a template expression: texts that
  // would call Injected() if they were run as code.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Ivan", "secret"},
      {"\"); Injected(); (\"", "'; Injected(); '"},
      {"back\\", "\\\"; Injected(); //"},
      {"line\nInjected();\n", "cr\r\nInjected();//\u2028Injected();"},
      {"</script><script>Injected()</script>", "${Injected()}"},
      {"Ник \"Ёж\" \U0001F600", "пароль\t\\n"},
  };
  for (const auto& [nick, password] : rows) {
    SCOPED_TRACE(nick);
    const nlohmann::json page = RunOnFakePage(LoginScript(nick, password, kGameOrigin), 1, 2);
    // The fields must hold the very texts passed in, so the escapes have to read back exactly in a
    // real engine.
    EXPECT_EQ(page["fields"], nlohmann::json::array({nick, password}));
    EXPECT_EQ(page["calls"], nlohmann::json::array({"Login"}));
  }
}

TEST(LoginScript, PageWithoutTheFormDoesNothing) {
  ASSERT_TRUE(HaveNode()) << "node is needed to run the login script (scripts/install-deps)";
  EXPECT_EQ(RunOnFakePage(LoginScript("a", "b", kGameOrigin), 0, 2)["calls"],
            nlohmann::json::array());
  // One field only: the nick is written, then the page's error ends the script.
  const nlohmann::json page = RunOnFakePage(LoginScript("a", "b", kGameOrigin), 1, 1);
  // That the report arrives at all shows that the script keeps the error to itself; Login() comes
  // after both fields and is not reached.
  EXPECT_EQ(page["fields"], nlohmann::json::array({"a"}));
  EXPECT_EQ(page["calls"], nlohmann::json::array());
}

// A tab that moved on to another site (another scheme, host or port) keeps
// its form empty and its Login() uncalled.
TEST(LoginScript, DocumentOfAnotherOriginIsLeftUntouched) {
  ASSERT_TRUE(HaveNode()) << "node is needed to run the login script (scripts/install-deps)";
  // Scheme, host and port must all match: each of the next three rows differs in just one of them.
  // The text null is what a browser reports for a document with an opaque origin.
  const struct {
    const char* Origin;
    bool Filled;
  } rows[] = {{"http://127.0.0.1:8123", true},   {"http://127.0.0.1:8124", false},
              {"https://127.0.0.1:8123", false}, {"http://127.0.0.2:8123", false},
              {"http://evil.example", false},    {"null", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Origin);
    const nlohmann::json page =
        RunOnFakePage(LoginScript("Ivan", "secret", kGameOrigin), 1, 2, row.Origin);
    EXPECT_EQ(page["fields"], row.Filled ? nlohmann::json::array({"Ivan", "secret"})
                                         : nlohmann::json::array({"", ""}));
    EXPECT_EQ(page["calls"],
              row.Filled ? nlohmann::json::array({"Login"}) : nlohmann::json::array());
  }
}

}  // namespace
}  // namespace kronvel
