#include "cli/arguments.h"

#include <optional>

#include "platform/str_to_int.h"

namespace cli {

namespace {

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
        if (!n || *n < 10 || *n > 400 || v.find_first_not_of("0123456789") != std::string::npos)
            throw UsageError("--zoom には 100, unchanged, または 10-400 の整数を指定してください: '" + v + "'");
        options.zoom = normalise::ZoomChoice::Specified;
        options.zoomText = v;
    }
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string>& args) {
    Arguments result;
    std::vector<std::string> folders;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            folders.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            continue;
        }
        if (arg == "--excel-server") {
            result.excelServer = true;
            continue;
        }
        std::string name = arg, value;
        const std::size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name != "--sheet" && name != "--cell" && name != "--view" && name != "--zoom")
            throw UsageError("不明なオプションです: '" + arg + "'");
        if (eq == std::string::npos) {
            if (i + 1 >= args.size()) throw UsageError(name + " の値がありません");
            value = args[++i];
        }
        if (name == "--sheet") result.options.sheet = SheetValue(value);
        else if (name == "--cell") result.options.cell = CellValue(value);
        else if (name == "--view") result.options.view = ViewValue(value);
        else ZoomValue(value, result.options);
    }
    if (result.help || result.excelServer) return result;
    if (folders.empty()) throw UsageError("対象フォルダを指定してください");
    if (folders.size() > 1) throw UsageError("対象フォルダは1つだけ指定してください: '" + folders[1] + "'");
    if (folders[0].empty()) throw UsageError("対象フォルダの名前が空です");
    result.folder = folders[0];
    return result;
}

std::string HelpText() {
    return "使い方: tidybook-batch [オプション] フォルダ\n"
           "\n"
           "フォルダ内のブック (*.xls*、隠しファイルを除く) を名前順に開き、\n"
           "表示の状態をそろえて上書き保存します。\n"
           "フォルダ名の最後にワイルドカードを付けると対象を絞れます (例: 売上/*.xlsx)。\n"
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
           "  --help                       この説明を表示します\n"
           "\n"
           "ブックごとに結果を1行表示します。終了コード: 0 すべて保存しました、\n"
           "1 途中で失敗したか保存できなかったブックがあります、2 使い方の誤り。\n";
}

}  // namespace cli
