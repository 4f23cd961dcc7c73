/*
 * Turns the argument list into an Arguments value, or raises UsageError with a Japanese message.
 * ParseArguments makes one pass from left to right, collecting paths in a local list and handing
 * the text of a valued option to a small converter that checks it. Rules that involve several
 * options are checked only after the pass, so the order in which options are written does not
 * affect them. Nothing here looks at the file system.
 */
#include "cli/arguments.h"

#include <optional>

#include "platform/str_to_int.h"

namespace cli {

namespace {

// The match is exact, so "First" or the empty value of "--sheet=" raises the error instead of
// falling back to the default.
normalise::SheetChoice SheetValue(const std::string& v) {
    if (v == "first") return normalise::SheetChoice::FirstSheet;
    if (v == "unchanged") return normalise::SheetChoice::Unchanged;
    throw UsageError("--sheet には first か unchanged を指定してください: '" + v + "'");
}

normalise::CellChoice CellValue(const std::string& v) {
    if (v == "a1") return normalise::CellChoice::SelectA1;
    if (v == "unchanged") return normalise::CellChoice::Unchanged;
    throw UsageError("--cell には a1 か unchanged を指定してください: '" + v + "'");
}

// The accepted words are repeated in the error message and in HelpText, so a new view has to be
// added there too.
normalise::ViewChoice ViewValue(const std::string& v) {
    if (v == "normal") return normalise::ViewChoice::Normal;
    if (v == "pagebreak") return normalise::ViewChoice::PageBreakPreview;
    if (v == "pagelayout") return normalise::ViewChoice::PageLayout;
    if (v == "unchanged") return normalise::ViewChoice::Unchanged;
    throw UsageError("--view には normal, pagebreak, pagelayout, unchanged のいずれかを指定してください: '" + v + "'");
}

// "100" is the window's 100% button; another number is an entered zoom,
// checked here so that a typo is a usage error rather than a message.
void ZoomValue(const std::string& v, normalise::RunOptions& options) {
    if (v == "100") {
        options.zoom = normalise::ZoomChoice::Zoom100;
    } else if (v == "unchanged") {
        options.zoom = normalise::ZoomChoice::Unchanged;
    } else {
        const std::optional<std::int32_t> n = platform::TryStrToInt(v);
        // The digit test refuses spellings that the conversion might let through, such as a sign:
        // "+75" fails here even if it converts to 75, while "75" passes, as do the limits 10 and
        // 400.
        if (!n || *n < 10 || *n > 400 || v.find_first_not_of("0123456789") != std::string::npos)
            throw UsageError("--zoom には 100, unchanged, または 10-400 の整数を指定してください: '" + v + "'");
        options.zoom = normalise::ZoomChoice::Specified;
        // The text is kept as typed; the number n served only for the check.
        options.zoomText = v;
    }
}

// A 0 is returned as it is, not replaced by the core count here. Digits only, as for the zoom, so
// "-0" is refused although its value would be in range.
int JobsValue(const std::string& v) {
    const std::optional<std::int32_t> n = platform::TryStrToInt(v);
    if (!n || *n < 0 || *n > 256 || v.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("--jobs には 0 (コア数) から 256 までの整数を指定してください: '" + v + "'");
    return *n;
}

}  // namespace

// When a valued option is repeated, the later value replaces the earlier one: "--sheet first
// --sheet unchanged" leaves Unchanged.
Arguments ParseArguments(const std::vector<std::string>& args) {
    Arguments result;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument counts as a path here and is refused after the loop. Once "--" was
        // seen, anything with a leading dash is a path too, which is how a folder named "-r" can
        // be given.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Only noted here; parsing goes on, so an unknown option after --help is still an error.
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            continue;
        }
        if (arg == "--excel-server") {
            result.excelServer = true;
            continue;
        }
        if (arg == "--check") {
            result.check = true;
            continue;
        }
        if (arg == "--recursive" || arg == "-r") {
            result.recursive = true;
            continue;
        }
        if (arg == "--json") {
            result.json = true;
            continue;
        }
        if (arg == "-0" || arg == "--null") {
            result.nulSeparated = true;
            continue;
        }
        // Flags were compared whole above, so "--json=1" matched none and is refused below as
        // unknown. Only the first = splits, so a file name given to --files-from may contain more
        // of them.
        std::string name = arg, value;
        const std::size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        // The chain below relies on this test: its final else treats whatever is left as --zoom,
        // so a new valued option needs an entry in both.
        if (name != "--sheet" && name != "--cell" && name != "--view" && name != "--zoom" && name != "--jobs" &&
            name != "--files-from")
            throw UsageError("不明なオプションです: '" + arg + "'");
        // Tests for the missing =, not for an empty value, so "--sheet=" does not swallow the next
        // argument. That argument is taken whatever it looks like, which lets "--files-from -"
        // work.
        if (eq == std::string::npos) {
            if (i + 1 >= args.size()) throw UsageError(name + " の値がありません");
            value = args[++i];
        }
        if (name == "--sheet") result.options.sheet = SheetValue(value);
        else if (name == "--cell") result.options.cell = CellValue(value);
        else if (name == "--view") result.options.view = ViewValue(value);
        else if (name == "--jobs") result.jobs = JobsValue(value);
        else if (name == "--files-from") {
            // An empty filesFrom means that the option was not given, both below and in PlainRun,
            // so an empty name cannot be stored.
            if (value.empty()) throw UsageError("--files-from にはファイル名か - を指定してください");
            result.filesFrom = value;
        }
        else ZoomValue(value, result.options);
    }
    // These two modes need no path, so they return before the path checks. Paths given alongside
    // them are dropped, as result.paths is not yet filled.
    if (result.help || result.excelServer) return result;
    if (!result.filesFrom.empty()) {
        if (!paths.empty())
            throw UsageError("--files-from と対象のパスは同時に指定できません: '" + paths[0] + "'");
        if (result.recursive) throw UsageError("--recursive は --files-from と同時に指定できません");
        return result;
    }
    if (result.nulSeparated) throw UsageError("-0 は --files-from と一緒に指定してください");
    if (paths.empty()) throw UsageError("対象のフォルダかブックを指定してください");
    for (const std::string& path : paths)
        if (path.empty()) throw UsageError("空のパスは指定できません");
    // From here on there is at least one path and none is empty; RunBatch takes the first without
    // checking.
    result.paths = std::move(paths);
    return result;
}

// States the ranges, defaults and exit codes in words, so it has to change along with the
// converters above, RunOptions and ExitCode. main passes it to language::Translate as one string.
std::string HelpText() {
    return "使い方: tidybook-batch [オプション] パス...\n"
           "       tidybook-batch [オプション] --files-from ファイル|-\n"
           "\n"
           "パスにはフォルダとブックをいくつでも指定でき、指定の順に処理します。\n"
           "フォルダはその中のブック (*.xls*、隠しファイルと Excel の所有者ファイル\n"
           "~$*.xls* を除く) を名前順に、ブックは名前にかかわらずそのブックを開き、\n"
           "表示の状態をそろえて上書き保存します。同じブックは1度だけ処理します。\n"
           "存在しないパスがあれば、何も保存せずに終了します (終了コード 2)。\n"
           "フォルダ名の最後にワイルドカードを付けると対象を絞れます (例: 売上/*.xlsx)。\n"
           "シンボリックリンクのブックはリンク先のファイルに保存し、リンクは残します。\n"
           "\n"
           "オプション:\n"
           "  --sheet first|unchanged      保存時に選択するシート: 1シート目 (既定) / 変更しない\n"
           "  --cell a1|unchanged          各シートで A1 セルを選択する (既定) / 変更しない\n"
           "  --view normal|pagebreak|pagelayout|unchanged\n"
           "                               各シートの表示: 標準 (既定) / 改ページプレビュー /\n"
           "                               ページレイアウト / 変更しない\n"
           "  --zoom 100|unchanged|N       各シートのズーム: 100% (既定) / 変更しない /\n"
           "                               N% (10-400 の整数)\n"
           "  --excel-server               ブックを処理するサーバー (Excel.Application) が\n"
           "                               インストールされている Excel か組み込みの\n"
           "                               ブックエンジンかを表示します\n"
           "  --check                      保存せずに確認だけします。指定の状態になっていない\n"
           "                               ブックと、シートごとの違い (アクティブシート、セル、\n"
           "                               表示、ズーム) を表示します。Excel があっても組み込みの\n"
           "                               ブックエンジンで読み、ファイルには一切書き込みません\n"
           "                               (更新日時も変わりません)\n"
           "  --recursive, -r              サブフォルダも対象にします (隠しフォルダと\n"
           "                               フォルダへのシンボリックリンクはたどりません)\n"
           "  --files-from ファイル|-      パスの代わりに、ファイル (- は標準入力) に\n"
           "                               1行に1つ書かれたブックを、書かれた順に処理します\n"
           "                               (Excel の所有者ファイル ~$*.xls* は除きます)\n"
           "  -0, --null                   --files-from の名前を改行でなく NUL 文字で区切ります\n"
           "                               (find -print0 の出力)\n"
           "  --jobs N                     N 個のブックを同時に処理します (既定 1、0 はコア数)。\n"
           "                               組み込みのブックエンジンのときだけ使えます。\n"
           "                               結果は一覧の順に表示します\n"
           "  --json                       ブックごとに JSON を1行ずつ標準出力に書きます\n"
           "                               (path, outcome, error, changed, changes, messages)\n"
           "  --help                       この説明を表示します\n"
           "\n"
           "ブックごとに結果を1行表示します。標準エラーが端末のときは進み具合も表示します。\n"
           "終了コード: 0 すべて保存しました (--check: すべて指定の状態です)、\n"
           "1 途中で失敗したか保存できなかったブックがあります (--check: 指定の状態でない\n"
           "ブックがあります)、2 使い方の誤り、フォルダや一覧を読めない (--check: 開けない\n"
           "ブックがあります)。\n";
}

}  // namespace cli
