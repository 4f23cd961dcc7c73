/*
 * Holds the guide as a fixed table of source lines and builds the displayed text from it on
 * request. The table is only marked for translation; the lookup happens in HelpText, line by line,
 * with the translators installed at that moment. The help window asks once, in its constructor, so
 * a translator installed later does not change a window that already exists.
 */
#include "about/help_text.h"

#include <QCoreApplication>

namespace about {

// The table is static, so the reference and the views in it stay valid for the whole run.
// QT_TRANSLATE_NOOP leaves the literal as it is and only lets lupdate collect it. The literal is
// also the lookup key: after any edit to a line, even to its blanks, the old translation no longer
// matches and the Japanese line is shown until the translations are updated. An added or removed
// line needs the array size changed here and in the header.
const std::array<std::string_view, 40>& HelpTextLines() {
    // Leading, inner and trailing blanks are part of the text; "\u3000" is
    // the ideographic space. Each line with text has its English translation
    // (context "about::HelpText").
    static constexpr std::array<std::string_view, 40> lines{
        QT_TRANSLATE_NOOP("about::HelpText", "Tidybook\u3000フォルダ内のブックを同じ状態に揃えて保存し直すツール\u3000\u3000作者：Tidybook Project"),  // 1
        QT_TRANSLATE_NOOP("about::HelpText", "－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－"),  // 2
        QT_TRANSLATE_NOOP("about::HelpText", "１．使い方"),  // 3
        QT_TRANSLATE_NOOP("about::HelpText", "  \u3000" "EXCELファイルを開いたときに保存状態がバラバラで綺麗に揃えたいという衝動に"),  // 4
        QT_TRANSLATE_NOOP("about::HelpText", "    駆られて作成しました。"),  // 5
        "",  // 6
        QT_TRANSLATE_NOOP("about::HelpText", "    EXCELファイルを開いた時に"),  // 7
        QT_TRANSLATE_NOOP("about::HelpText", "       ・1シート目が選択されている"),  // 8
        QT_TRANSLATE_NOOP("about::HelpText", "       ・全シートについて"),  // 9
        QT_TRANSLATE_NOOP("about::HelpText", "            ・カーソルがA1の位置にある"),  // 10
        QT_TRANSLATE_NOOP("about::HelpText", "            ・表示が標準である"),  // 11
        QT_TRANSLATE_NOOP("about::HelpText", "            ・倍率が100%である"),  // 12
        QT_TRANSLATE_NOOP("about::HelpText", "    というようにしたかったからです。"),  // 13
        QT_TRANSLATE_NOOP("about::HelpText", "    Tidybookではこれら指定をオプション化し、汎用性をもたせました。    "),  // 14
        "",  // 15
        QT_TRANSLATE_NOOP("about::HelpText", "２．動作環境・前提条件"),  // 16
        QT_TRANSLATE_NOOP("about::HelpText", "    Windows 10以降（tidybook-batchはWindows 7以降）、またはLinux(Debian 12など)。"),  // 17
        QT_TRANSLATE_NOOP("about::HelpText", "    Excelは不要です。WindowsでExcelがインストールされていれば、そのExcelで処理します。"),  // 18
        QT_TRANSLATE_NOOP("about::HelpText", "    インストールはWindowsではインストーラー(.msi)か、zipを任意のフォルダに解凍し、Debianではパッケージを入れてください（コード署名はありません）。"),  // 19
        QT_TRANSLATE_NOOP("about::HelpText", "    不要になった場合は「アプリ」の一覧からアンインストールするか、フォルダごと、またはパッケージを削除してください。"),  // 20
        QT_TRANSLATE_NOOP("about::HelpText", "    （プログラムはレジストリに書き込みません。設定はプログラムと同じフォルダ、書き込めないときは%APPDATA%\\tidybook、Linuxでは~/.config/tidybookに保存します）  "),  // 21
        "",  // 22
        QT_TRANSLATE_NOOP("about::HelpText", "３．その他"),  // 23
        QT_TRANSLATE_NOOP("about::HelpText", "    フォルダはファイルマネージャーのメニュー（「Tidybook で整える」、「送る」など）、アイコンへのドロップ、「tidybook フォルダ」でも指定できます（実行ボタンを押すまでは処理しません）。"),  // 24
        QT_TRANSLATE_NOOP("about::HelpText", "    パスワードで保護されたブックは実行中にパスワードを尋ねます（スキップ・中止もできます）。入力したパスワードはその実行の次のブックにも使い、終わると忘れます（保存しません）。"),  // 25
        QT_TRANSLATE_NOOP("about::HelpText", "    寄付（アマゾン、楽天等のギフトポイントなど）歓迎します。"),  // 26
        "    ",  // 27
        QT_TRANSLATE_NOOP("about::HelpText", "４．使用条件"),  // 28
        QT_TRANSLATE_NOOP("about::HelpText", "    １．著作権表示を改変しないでください。"),  // 29
        QT_TRANSLATE_NOOP("about::HelpText", "    ２．本ソフトを使用したことによって生じたいかなる損害についても、作者は一切保証いたしません。"),  // 30
        QT_TRANSLATE_NOOP("about::HelpText", "    ３．作者はそのような損害を補償する義務を負いません。"),  // 31
        QT_TRANSLATE_NOOP("about::HelpText", "    ４．作者は本ソフトの不具合を修正する義務を負いません。"),  // 32
        QT_TRANSLATE_NOOP("about::HelpText", "    ５．雑誌や製品に添付して再配布する場合は、事前に作者までご連絡ください。"),  // 33
        QT_TRANSLATE_NOOP("about::HelpText", "    ６．転載は自由ですが、できましたら作者までご一報ください。"),  // 34
        QT_TRANSLATE_NOOP("about::HelpText", "－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－"),  // 35
        QT_TRANSLATE_NOOP("about::HelpText", "   Ver 0.0.0.1 2013/12/08 初期バージョン誕生"),  // 36
        QT_TRANSLATE_NOOP("about::HelpText", "   Ver 1.0.0.0 2014/01/10 リリースバージョン"),  // 37
        QT_TRANSLATE_NOOP("about::HelpText", "   Ver 1.1.0.0 2014/06/29 対象フォルダ名を直接入れたときに反映できるように修正"),  // 38
        QT_TRANSLATE_NOOP("about::HelpText", "                                     TAB順の見直し"),  // 39
        QT_TRANSLATE_NOOP("about::HelpText", "－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－"),  // 40
    };
    return lines;
}

// The context string given to translate has to equal the one in the table's markers, or no line
// finds its translation. A line without a translation comes back as its Japanese source.
QString HelpText() {
    QStringList lines;
    // A view carries its own length, but translate takes a plain pointer and reads to the
    // terminating zero. A view cut out of a longer string would therefore look up the wrong text.
    for (std::string_view line : HelpTextLines())
        lines << QCoreApplication::translate("about::HelpText", line.data());  // each line is a whole literal
    // Line feeds stand only between lines: 40 lines give 39 of them and none at the end.
    return lines.join(QLatin1Char('\n'));
}

}  // namespace about
