// The structure of src/ as its includes draw it: every include points down a
// layer or stays in its folder, no two modules include each other round a
// circle, and only platform/ reaches the operating system's files, terminal
// and threads. Each rule is checked on a small made-up tree (so that a broken
// check shows) and on the real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Layers from the bottom up; a file may include its own folder and any
// folder of a lower rank. reports and zip share a rank: neither includes the
// other.
const std::map<std::string, int> LAYER_RANK = {
    {"platform", 0}, {"core", 1}, {"screen", 2},  {"engine", 3},
    {"reports", 4},  {"zip", 4},  {"options", 5}, {"app", 6},
};

// System headers that reach files, the terminal, signals, threads or
// libraries loaded at run time: platform/ only.
const std::set<std::string> SYSTEM_ONLY_IN_PLATFORM = {
    "fstream",  "filesystem", "unistd.h",  "fcntl.h",  "termios.h", "dlfcn.h",  "poll.h",
    "signal.h", "csignal",    "pthread.h", "dirent.h", "glob.h",    "fnmatch.h"};

struct SourceFile {
    std::vector<std::string> own;     // "folder/name.h" of src/
    std::vector<std::string> system;  // <name>
    std::set<std::string> functions;  // declared (header) or defined outside
                                      // an anonymous namespace (source)
};
using Tree = std::map<std::string, SourceFile>;  // "folder/name.cpp" -> what it holds

std::string folder_of(const std::string& path) { return path.substr(0, path.find('/')); }
bool is_header(const std::string& path) { return path.ends_with(".h"); }

// Reads one file's includes and the functions it names at the start of a
// line (the house style puts every function of a file's outer level there).
SourceFile read_source(std::istream& in, bool header) {
    static const std::regex include_re(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    static const std::regex function_re(R"(^[A-Za-z_][^=;(]*?\b([A-Za-z_]\w*)\s*\()");
    static const std::regex not_function_re(
        R"(^(struct|class|enum|union|namespace|template|using|typedef|return)\b)");
    SourceFile file;
    bool anonymous = false;
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, include_re)) {
            (m[1] == "\"" ? file.own : file.system).push_back(m[2]);
        } else if (line.starts_with("namespace {")) {
            anonymous = true;
        } else if (line.starts_with("}  // namespace") && anonymous) {
            anonymous = false;
        } else if (!anonymous && !std::regex_search(line, not_function_re) &&
                   std::regex_search(line, m, function_re) && (header || !line.ends_with(";"))) {
            file.functions.insert(m[1]);
        }
    }
    return file;
}

Tree read_tree(const fs::path& src) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        tree[fs::relative(entry.path(), src).generic_string()] = read_source(in, ext == ".h");
    }
    return tree;
}

// "file: message" for every include that breaks a rule of the layers.
std::vector<std::string> layer_faults(const Tree& tree) {
    std::vector<std::string> faults;
    for (const auto& [file, inc] : tree) {
        const std::string from = folder_of(file);
        auto from_rank = LAYER_RANK.find(from);
        if (from_rank == LAYER_RANK.end()) {
            faults.push_back(file + ": folder " + from + " has no place among the layers");
            continue;
        }
        for (const std::string& target : inc.own) {
            const std::string to = folder_of(target);
            if (!tree.count(target)) {
                faults.push_back(file + ": includes " + target + ", which is not in src/");
                continue;
            }
            if (to == from) continue;
            auto to_rank = LAYER_RANK.find(to);
            if (to_rank == LAYER_RANK.end() || to_rank->second >= from_rank->second)
                faults.push_back(file + ": " + from + " may not include " + target);
        }
        for (const std::string& header : inc.system)
            if (from != "platform" && SYSTEM_ONLY_IN_PLATFORM.count(header))
                faults.push_back(file + ": <" + header + "> belongs in platform/");
    }
    return faults;
}

// The groups of files that depend on each other round a circle, each as
// its sorted file names. A file depends on the headers it includes, and a
// header on the source files that define what it declares: so a.cpp
// including b.h while b.cpp includes a.h is a circle, whatever the names.
std::vector<std::string> include_circles(const Tree& tree) {
    std::map<std::string, std::set<std::string>> defined_in;  // function -> sources
    for (const auto& [path, file] : tree)
        if (!is_header(path))
            for (const std::string& f : file.functions) defined_in[f].insert(path);
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [path, file] : tree) {
        if (!is_header(path)) continue;
        for (const std::string& f : file.functions)
            if (auto it = defined_in.find(f); it != defined_in.end())
                edges[path].insert(it->second.begin(), it->second.end());
    }
    for (const auto& [path, file] : tree) {
        std::set<std::string>& out = edges[path];
        for (const std::string& target : file.own) {
            if (!tree.count(target)) continue;
            // A source that defines what a header declares implements it; its
            // include of that header is no dependency.
            if (!is_header(path) && edges[target].count(path)) continue;
            out.insert(target);
        }
        out.erase(path);
    }

    // Tarjan's strongly connected components.
    std::vector<std::string> circles;
    std::map<std::string, int> index, low;
    std::set<std::string> on_stack;
    std::vector<std::string> stack;
    int next_index = 0;
    std::function<void(const std::string&)> connect = [&](const std::string& v) {
        index[v] = low[v] = next_index++;
        stack.push_back(v);
        on_stack.insert(v);
        for (const std::string& w : edges[v]) {
            if (!index.count(w)) {
                connect(w);
                low[v] = std::min(low[v], low[w]);
            } else if (on_stack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::set<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            on_stack.erase(w);
            group.insert(w);
        } while (w != v);
        if (group.size() < 2) return;
        std::string text;
        for (const std::string& g : group) text += (text.empty() ? "" : ", ") + g;
        circles.push_back(text);
    };
    for (const auto& [path, _] : tree)
        if (!index.count(path)) connect(path);
    std::sort(circles.begin(), circles.end());
    return circles;
}

// Circles left on purpose, each with its reason.
const std::set<std::string> KNOWN_CIRCLES = {
    // The error routine shows its screen and waits for a key; the terminal
    // and the keyboard report their own failures through it.
    "platform/failure.cpp, platform/failure.h, platform/keys.cpp, platform/keys.h, "
    "platform/terminal.cpp, platform/terminal.h",
};

std::vector<std::string> unknown(std::vector<std::string> circles) {
    std::erase_if(circles, [](const std::string& c) { return KNOWN_CIRCLES.count(c) > 0; });
    return circles;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST(Layers, RulesCatchMadeUpFaults) {
    const Tree tree = {
        {"platform/table.h", {}},
        {"core/state.h", {{"platform/table.h"}, {}, {}}},
        {"engine/loop.cpp", {{"core/state.h", "app/shell.h"}, {"string"}, {}}},
        {"reports/page.cpp", {{"zip/box.h", "engine/gone.h"}, {"fstream"}, {}}},
        {"zip/box.h", {}},
        {"app/shell.h", {}},
        {"extra/thing.h", {}},
    };
    std::vector<std::string> want = {
        "engine/loop.cpp: engine may not include app/shell.h",
        "extra/thing.h: folder extra has no place among the layers",
        "reports/page.cpp: reports may not include zip/box.h",
        "reports/page.cpp: includes engine/gone.h, which is not in src/",
        "reports/page.cpp: <fstream> belongs in platform/",
    };
    EXPECT_EQ(layer_faults(tree), want);
}

SourceFile parsed(const std::string& text, bool header) {
    std::istringstream in(text);
    return read_source(in, header);
}

TEST(Layers, FunctionsReadFromTheOuterLevelOnly) {
    SourceFile h = parsed("#include \"platform/cells.h\"\n"
                          "#include <string>\n"
                          "struct Box {\n    int width() const;\n};\n"
                          "constexpr int LIMIT = 57;\n"
                          "// close_tables() is not a declaration\n"
                          "void close_tables();\n"
                          "inline long tbl_recno_inline(const Table* t) { return t->recno; }\n"
                          "std::vector<Prompt> width_box();\n",
                          true);
    EXPECT_EQ(h.own, std::vector<std::string>{"platform/cells.h"});
    EXPECT_EQ(h.system, std::vector<std::string>{"string"});
    EXPECT_EQ(h.functions,
              (std::set<std::string>{"close_tables", "tbl_recno_inline", "width_box"}));

    SourceFile cpp = parsed("namespace {\nvoid end_load() {\n}\n}  // namespace\n"
                            "void end_load_twice();\n"
                            "void close_tables() {\n    end_load();\n}\n"
                            "void MRT4() { return; }\n",
                            false);
    EXPECT_EQ(cpp.functions, (std::set<std::string>{"MRT4", "close_tables"}));
}

TEST(Layers, CirclesFoundThroughWhatHeadersDeclare) {
    // picker.cpp uses delete_entry (picker_actions.h, defined in
    // picker_delete.cpp), which uses P_ARRAY (picker.h, defined in
    // picker.cpp): a circle though no two names match.
    Tree tree = {
        {"app/picker.h", {{}, {}, {"P_ARRAY"}}},
        {"app/picker.cpp", {{"app/picker.h", "app/picker_actions.h"}, {}, {"P_ARRAY"}}},
        {"app/picker_actions.h", {{}, {}, {"delete_entry"}}},
        {"app/picker_delete.cpp", {{"app/picker_actions.h", "app/picker.h"}, {}, {"delete_entry"}}},
        {"app/shell.cpp", {{"app/picker.h"}, {}, {"MRTMENU"}}},
    };
    EXPECT_EQ(include_circles(tree),
              std::vector<std::string>{"app/picker.cpp, app/picker.h, app/picker_actions.h, "
                                       "app/picker_delete.cpp"});

    // With the list in a file of its own, both sides point at it.
    tree["app/picker_list.h"] = {{}, {}, {"P_ARRAY"}};
    tree["app/picker_list.cpp"] = {{"app/picker_list.h"}, {}, {"P_ARRAY"}};
    tree["app/picker.h"] = {{"app/picker_list.h"}, {}, {}};
    tree["app/picker.cpp"] = {{"app/picker.h", "app/picker_actions.h"}, {}, {}};
    tree["app/picker_delete.cpp"] = {
        {"app/picker_actions.h", "app/picker_list.h"}, {}, {"delete_entry"}};
    EXPECT_TRUE(include_circles(tree).empty());
}

TEST(Layers, SourceTreeKeepsTheLayers) {
    const Tree tree = read_tree(fs::path(MRT_SOURCE_DIR) / "src");
    ASSERT_TRUE(tree.count("core/state.h")) << "src/ not found under " << MRT_SOURCE_DIR;
    EXPECT_EQ(joined(layer_faults(tree)), "");
    const std::vector<std::string> circles = include_circles(tree);
    EXPECT_EQ(joined(unknown(circles)), "");
    // The list of circles left on purpose stays true: one that was broken
    // comes off it.
    for (const std::string& known : KNOWN_CIRCLES)
        EXPECT_NE(std::find(circles.begin(), circles.end(), known), circles.end())
            << "no longer a circle, take it off the list: " << known;
}
