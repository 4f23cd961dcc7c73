<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>TAboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>製品名: </source>
        <translation>Product name: </translation>
    </message>
    <message>
        <source>バージョン</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>奇麗に保存しよう</source>
        <translation>Save it tidy</translation>
    </message>
    <message>
        <source>プログラムのアイコン</source>
        <translation>Program icon</translation>
    </message>
</context>
<context>
    <name>TfrmHelp</name>
    <message>
        <source>frmHelp</source>
        <translation>frmHelp</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>使い方</source>
        <translation>User guide</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Tidybook</source>
        <translation>Tidybook</translation>
    </message>
    <message>
        <source>対象フォルダ名</source>
        <translation>Target folder</translation>
    </message>
    <message>
        <source>対象フォルダ選択</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>対象ファイル名</source>
        <translation>Target files</translation>
    </message>
    <message>
        <source>対象ファイル最新化</source>
        <translation>Refresh file list</translation>
    </message>
    <message>
        <source>シート選択</source>
        <translation>Active sheet</translation>
    </message>
    <message>
        <source>１シート目を選択</source>
        <translation>First sheet</translation>
    </message>
    <message>
        <source>変更しない</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>A1セル選択</source>
        <translation>Select cell A1</translation>
    </message>
    <message>
        <source>選択する</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>ズーム</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>指定する</source>
        <translation>Specify</translation>
    </message>
    <message>
        <source>ブックの表示</source>
        <translation>Workbook view</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>改ページプレビュー</source>
        <translation>Page break view</translation>
    </message>
    <message>
        <source>ページレイアウト</source>
        <translation>Page layout</translation>
    </message>
    <message>
        <source>実行</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>File(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>終了(&amp;E)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>About(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>対象フォルダ名を直接入力した場合や対象フォルダの中身を更新した場合は
「対象ファイル最新化」ボタンを押下する</source>
        <translation>After typing a folder name or changing what the folder holds,
press the &quot;Refresh file list&quot; button</translation>
    </message>
</context>
<context>
    <name>about::HelpText</name>
    <message>
        <source>Tidybook&#x3000;フォルダ内のブックを同じ状態に揃えて保存し直すツール&#x3000;&#x3000;作者：Tidybook Project</source>
        <translation>Tidybook  A tool that re-saves the workbooks of a folder all in the same state    Author: Tidybook Project</translation>
    </message>
    <message>
        <source>－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－</source>
        <translation>------------------------------------------------------------------------------</translation>
    </message>
    <message>
        <source>１．使い方</source>
        <translation>1. How to use it</translation>
    </message>
    <message>
        <source>    駆られて作成しました。</source>
        <translation>    them all tidy and the same.</translation>
    </message>
    <message>
        <source>    EXCELファイルを開いた時に</source>
        <translation>    When an Excel file is opened,</translation>
    </message>
    <message>
        <source>       ・1シート目が選択されている</source>
        <translation>       - the first sheet is active</translation>
    </message>
    <message>
        <source>       ・全シートについて</source>
        <translation>       - on every sheet</translation>
    </message>
    <message>
        <source>            ・カーソルがA1の位置にある</source>
        <translation>            - the cursor is in cell A1</translation>
    </message>
    <message>
        <source>            ・表示が標準である</source>
        <translation>            - the view is normal</translation>
    </message>
    <message>
        <source>            ・倍率が100%である</source>
        <translation>            - the zoom is 100%</translation>
    </message>
    <message>
        <source>    というようにしたかったからです。</source>
        <translation>    that is what I wanted.</translation>
    </message>
    <message>
        <source>    Tidybookではこれら指定をオプション化し、汎用性をもたせました。    </source>
        <translation>    Tidybook makes each of these an option, so that it serves other wishes too.    </translation>
    </message>
    <message>
        <source>２．動作環境・前提条件</source>
        <translation>2. System requirements</translation>
    </message>
    <message>
        <source>    Windows 10以降（tidybook-batchはWindows 7以降）、またはLinux(Debian 12など)。</source>
        <translation>    Windows 10 or later (tidybook-batch: Windows 7 or later), or Linux (Debian 12 and others).</translation>
    </message>
    <message>
        <source>    Excelは不要です。WindowsでExcelがインストールされていれば、そのExcelで処理します。</source>
        <translation>    Excel is not needed. Where Excel is installed on Windows, that Excel does the work.</translation>
    </message>
    <message>
        <source>    インストールはWindowsではインストーラー(.msi)か、zipを任意のフォルダに解凍し、Debianではパッケージを入れてください（コード署名はありません）。</source>
        <translation>    To install, on Windows run the installer (.msi) or unpack the zip into any folder; on Debian install the package (none is code-signed).</translation>
    </message>
    <message>
        <source>    不要になった場合は「アプリ」の一覧からアンインストールするか、フォルダごと、またはパッケージを削除してください。</source>
        <translation>    To uninstall, remove it from the list of installed apps, delete the folder, or remove the package.</translation>
    </message>
    <message>
        <source>    （プログラムはレジストリに書き込みません。設定はプログラムと同じフォルダ、書き込めないときは%APPDATA%\tidybook、Linuxでは~/.config/tidybookに保存します）  </source>
        <translation>    (The program writes nothing to the registry. Settings are kept in the program&apos;s folder, or where that cannot be written in %APPDATA%\tidybook, on Linux in ~/.config/tidybook.)  </translation>
    </message>
    <message>
        <source>３．その他</source>
        <translation>3. Other</translation>
    </message>
    <message>
        <source>    フォルダはファイルマネージャーのメニュー（「Tidybook で整える」、「送る」など）、アイコンへのドロップ、「tidybook フォルダ」でも指定できます（実行ボタンを押すまでは処理しません）。</source>
        <translation>    A folder can also be given from the file manager&apos;s menu (&quot;Tidy with Tidybook&quot;, &quot;Send to&quot; and the like), by dropping it on the icon, or as &quot;tidybook FOLDER&quot; (nothing runs until the run button is pressed).</translation>
    </message>
    <message>
        <source>    寄付（アマゾン、楽天等のギフトポイントなど）歓迎します。</source>
        <translation>    Donations (gift points of online shops and the like) are welcome.</translation>
    </message>
    <message>
        <source>４．使用条件</source>
        <translation>4. Terms of use</translation>
    </message>
    <message>
        <source>    １．著作権表示を改変しないでください。</source>
        <translation>    1. Do not alter the copyright notice.</translation>
    </message>
    <message>
        <source>    ２．本ソフトを使用したことによって生じたいかなる損害についても、作者は一切保証いたしません。</source>
        <translation>    2. The author gives no warranty for any damage caused by using this software.</translation>
    </message>
    <message>
        <source>    ３．作者はそのような損害を補償する義務を負いません。</source>
        <translation>    3. The author is under no obligation to compensate for such damage.</translation>
    </message>
    <message>
        <source>    ４．作者は本ソフトの不具合を修正する義務を負いません。</source>
        <translation>    4. The author is under no obligation to fix defects of this software.</translation>
    </message>
    <message>
        <source>    ５．雑誌や製品に添付して再配布する場合は、事前に作者までご連絡ください。</source>
        <translation>    5. Before redistributing it with a magazine or a product, please contact the author.</translation>
    </message>
    <message>
        <source>    ６．転載は自由ですが、できましたら作者までご一報ください。</source>
        <translation>    6. You may pass it on freely; if you can, please let the author know.</translation>
    </message>
    <message>
        <source>   Ver 0.0.0.1 2013/12/08 初期バージョン誕生</source>
        <translation>   Ver 0.0.0.1 2013/12/08 First version</translation>
    </message>
    <message>
        <source>   Ver 1.0.0.0 2014/01/10 リリースバージョン</source>
        <translation>   Ver 1.0.0.0 2014/01/10 Release version</translation>
    </message>
    <message>
        <source>   Ver 1.1.0.0 2014/06/29 対象フォルダ名を直接入れたときに反映できるように修正</source>
        <translation>   Ver 1.1.0.0 2014/06/29 A folder name typed into the box can be applied</translation>
    </message>
    <message>
        <source>                                     TAB順の見直し</source>
        <translation>                                     Tab order revised</translation>
    </message>
    <message>
        <source>  &#x3000;EXCELファイルを開いたときに保存状態がバラバラで綺麗に揃えたいという衝動に</source>
        <translation>    I wrote it because Excel files opened in every possible state, and I wanted</translation>
    </message>
</context>
<context>
    <name>app::Companion</name>
    <message>
        <source>準備中です</source>
        <translation>Not available yet</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>app::MessageDialogs</name>
    <message>
        <source>メッセージ</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>app::RunProgress</name>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>中止しています…
処理中のブックが終わると止まります。</source>
        <translation>Stopping…
The run stops when the workbook in hand is finished.</translation>
    </message>
    <message>
        <source>進行状況</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>保存したブック</source>
        <translation>Workbooks saved</translation>
    </message>
</context>
<context>
    <name>app::TApplication</name>
    <message>
        <source>不明なエラーが発生しました</source>
        <translation>An unknown error occurred</translation>
    </message>
</context>
<context>
    <name>app::TfrmMain</name>
    <message>
        <source>フォルダが見つかりません</source>
        <translation>Folder not found</translation>
    </message>
    <message>
        <source>フォルダの指定</source>
        <translation>Choose the folder</translation>
    </message>
    <message>
        <source>設定ファイルに書き込めません</source>
        <translation>Cannot write the settings file</translation>
    </message>
    <message>
        <source>起動時に指定された &apos;%1&apos; が見つかりません</source>
        <translation>&apos;%1&apos;, given at start, cannot be found</translation>
    </message>
    <message>
        <source>起動時に指定された &apos;%1&apos; はフォルダでもブックでもありません</source>
        <translation>&apos;%1&apos;, given at start, is neither a folder nor a workbook</translation>
    </message>
    <message>
        <source>起動時に指定されたものは1つのフォルダではありません</source>
        <translation>What was given at start is not one folder</translation>
    </message>
    <message>
        <source>倍率 10～400（％）</source>
        <translation>Zoom from 10 to 400 (%)</translation>
    </message>
    <message>
        <source>ショートカット: %1</source>
        <translation>Shortcut: %1</translation>
    </message>
</context>
</TS>
