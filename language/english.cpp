// The English of every text the core and tidybook-batch show, keyed by the
// Japanese exactly as it is raised or printed. A message built from parts is
// one entry with placeholders; parts that are texts of their own (a reason
// inside a message) have entries of their own too.
#include "language/catalogue.h"

namespace language {

namespace {

// Each row is a key, its English and, where needed, the digits of the placeholders whose values
// are looked up in turn; a row without the third field leaves its values as they are. With "2" on
// the row for a workbook that cannot be opened, a %2 of "パスワードが違います" comes out as "Wrong
// password", while the file name in %1 stays. "23" marks both %2 and %3. English may reorder the
// numbers: 5 workbooks with 3 saved reads "Workbooks saved: 3 of 5." Keys differ by punctuation
// alone, so "パスワードが違います" with and without its final "。" needs two rows, and changing a message
// where it is raised means changing its key here.
constexpr Entry kEntries[] = {
    // The batch run's messages.
    {"ズームは10-400の範囲で指定してください。", "Enter a zoom between 10 and 400."},
    {"ページレイアウトはこのEXCELのバージョンでは対応していません。",
     "This version of Excel does not support the page layout view."},
    {"完了しました", "Done"},
    {"中止しました", "Stopped"},
    {"保存できなかったブック:", "Workbooks not saved:"},
    {"ほか %1 件", "%1 more"},
    {"%1 件のブックのうち %2 件を保存しました。", "Workbooks saved: %2 of %1."},
    {"保存が拒否されました（理由は示されませんでした）", "The save was refused (no reason was given)"},
    {"処理できなかったブック:", "Workbooks that failed:"},
    {"ブック「%1」のシートを読み取れません: %2", "Cannot read the sheets of the workbook \"%1\": %2", "2"},
    {"ブック「%1」の %3 番目のワークシートの表示を変更できません: %2",
     "Cannot change the view of worksheet %3 of the workbook \"%1\": %2", "2"},
    {"ブック「%1」で保存時に表示するシートを選べません: %2",
     "Cannot choose the sheet the workbook \"%1\" is to show when saved: %2", "2"},
    {"Excel.Application を起動できないため、ブック「%1」から先を処理できません: %2",
     "Excel.Application cannot be started, so the workbook \"%1\" and those after it cannot be processed: %2", "2"},
    {"原因は示されませんでした", "No reason was given"},

    // Which server does the work.
    {"インストールされている Excel", "the installed Excel"},
    {"組み込みのブックエンジン", "the built-in workbook engine"},

    // Opening and saving a workbook.
    {"ブック「%1」を開けません: %2", "Cannot open the workbook \"%1\": %2", "2"},
    {"ブック「%1」を保存できません: %2", "Cannot save the workbook \"%1\": %2", "2"},
    {"ブック「%1」は読み取り専用のため保存できません", "The workbook \"%1\" is read-only and cannot be saved"},
    {"ブック「%1」は読み取り専用の場所にあるため保存できません",
     "The workbook \"%1\" cannot be saved: it is on a read-only share or medium"},
    {"ブック「%1」は %2 が開いているため保存できません",
     "The workbook \"%1\" cannot be saved: %2 has it open"},
    {"ブック「%1」はほかのプログラムが開いているため保存できません",
     "The workbook \"%1\" cannot be saved: another program has it open"},
    {"ブック「%1」に書き込む権限がないため保存できません",
     "The workbook \"%1\" cannot be saved: there is no permission to write to it"},
    {"ブック「%1」は開いた後に別のプログラムで変更されたため保存できません",
     "The workbook \"%1\" cannot be saved: another program changed it after it was opened"},
    {"書き込んだファイルを読み直せませんでした（%1）", "The written file could not be read back (%1)", "1"},
    {"書き込んだファイルの表示状態が指定と違います（指定 → 書き込まれた状態: %1）",
     "The written file's view state differs from the one asked for (asked for → written: %1)", "1"},
    {"表示状態の変更が書き込まれませんでした（指定 → ファイルの状態: %1）",
     "The change of view state was not written (asked for → in the file: %1)", "1"},
    {"%1 ほか %2 件", "%1 and %2 more", "1"},
    {"ファイルが壊れています（%1）", "The file is damaged (%1)", "1"},
    {"Excel のブックではありません", "Not an Excel workbook"},
    {"Excel のブックではありません（複合ファイルにブックのデータがありません）",
     "Not an Excel workbook (the compound file holds no workbook data)"},
    {"Excel のブックではありません（ブックのストリームがありません）", "Not an Excel workbook (it has no workbook stream)"},
    {"パスワードで保護（暗号化）されたブックです", "The workbook is protected by a password (encrypted)"},
    {"パスワードが入力されなかったため、開きませんでした", "Not opened: no password was given"},
    {"パスワードの入力で中止されました", "Stopped at the password prompt"},
    {"パスワードが違います", "Wrong password"},
    {"パスワードが必要です（パスワードで保護されたブックです）", "Password needed (the workbook has a password to open)"},
    // Where tidybook-batch gets passwords to open.
    {"%1。パスワードは --password-file か --ask-password で渡せます",
     "%1. A password can be given with --password-file or --ask-password", "1"},
    {"パスワードファイルの %1 行目が UTF-8 ではありません", "Line %1 of the password file is not UTF-8"},
    {"パスワードファイルの %1 行目のパスワードが長すぎます (255 文字まで)",
     "The password on line %1 of the password file is too long (at most 255 characters)"},
    {"パスワードファイル '%1' を開けません", "Cannot open the password file '%1'"},
    {"パスワードファイル '%1' を読み取れません", "Cannot read the password file '%1'"},
    {"標準入力からパスワードを読み取れません", "Cannot read the passwords from standard input"},
    {"--password-file にはファイル名か - を指定してください", "--password-file needs a file name or -"},
    {"--password-file - と --files-from - は同時に指定できません (標準入力は1つです)",
     "--password-file - and --files-from - cannot be given together (there is one standard input)"},
    {"--ask-password は標準入力が端末のときだけ使えます (パスワードは --password-file で渡せます)",
     "--ask-password works only when standard input is a terminal (passwords can be given with --password-file)"},
    {"パスワードを尋ねる端末を開けません", "There is no terminal to ask for the password"},
    {"ブック「%1」を開くパスワード (Enter だけで飛ばし、%2 で中止します): ",
     "Password to open the workbook \"%1\" (Enter alone skips it, %2 stops the run): "},
    {"パスワードが違います。", "Wrong password."},
    {"255 文字までの UTF-8 のパスワードを入力してください。", "Enter a password of at most 255 characters."},
    {"確認しなかったブック: %1 件", "Workbooks not checked: %1"},
    {"暗号ライブラリを初期化できません", "The cryptographic library cannot be initialised"},
    {"暗号処理に失敗しました（%1）", "A cryptographic operation failed (%1)", "1"},
    {"暗号処理に失敗しました（ハッシュ）", "A cryptographic operation failed (hash)"},
    {"暗号処理に失敗しました（HMAC）", "A cryptographic operation failed (HMAC)"},
    {"暗号処理に失敗しました（乱数）", "A cryptographic operation failed (random bytes)"},
    {"未知のハッシュ関数です", "Unknown hash function"},
    {"この鍵の長さの暗号には対応していません", "This cipher is not supported with this key length"},
    {"暗号の初期化ベクトルの長さが合いません", "The cipher's initialisation vector has the wrong length"},
    {"暗号化するデータがブロックの長さの倍数ではありません", "The data to encrypt is not a multiple of the block length"},
    {"復号するデータがブロックの長さの倍数ではありません", "The data to decrypt is not a multiple of the block length"},
    // Encrypted workbook packages (Agile and Standard encryption).
    {"暗号化の情報が壊れています（%1）", "The encryption information is damaged (%1)", "1"},
    {"属性 %1 がありません", "attribute %1 is missing"},
    {"属性 %1 の値", "the value of attribute %1"},
    {"属性 %1 の値 %2", "the value %2 of attribute %1"},
    {"属性 %1 の位置", "the place of attribute %1"},
    {"属性 %1 の長さ", "the length of attribute %1"},
    {"%1 要素がありません", "element %1 is missing"},
    {"XML として読めません", "not readable as XML"},
    {"DTD があります", "it has a DTD"},
    {"版", "version"},
    {"変換の情報", "transform information"},
    {"ヘッダーの長さ", "header length"},
    {"鍵の長さ", "key length"},
    {"ソルトの長さ", "salt length"},
    {"検証子の長さ", "verifier length"},
    {"検証子のハッシュの長さ", "verifier hash length"},
    {"暗号化されたデータが壊れています（完全性の検証に失敗しました）",
     "The encrypted data is damaged (its integrity check failed)"},
    {"暗号化されたデータが途中で切れています", "The encrypted data is cut short"},
    {"暗号化されたブックのストリーム %1 がありません", "The encrypted workbook's stream %1 is missing"},
    {"暗号化されたファイルの中身が Excel のブックではありません", "The encrypted file does not hold an Excel workbook"},
    {"パスワードで暗号化を解除できません", "The password does not decrypt the file"},
    {"ストリームの範囲外です", "Outside the stream"},
    {"書き込んだ複合ファイルのエントリが元と違います（%1）",
     "An entry of the written compound file differs from the original's (%1)"},
    {"数", "count"},
    {"対応していない暗号化の版です（%1）", "Unsupported version of encryption (%1)"},
    {"対応していない暗号方式です（%1）", "Unsupported cipher (%1)"},
    {"対応していない暗号利用モードです（%1）", "Unsupported cipher chaining mode (%1)"},
    {"対応していないハッシュ関数です（%1）", "Unsupported hash function (%1)"},
    {"対応していない鍵の長さです（%1、%2 ビット）", "Unsupported key length (%1, %2 bits)"},
    {"Agile 暗号化では使えない暗号 RC4 が指定されています",
     "The encryption names RC4, a cipher Agile encryption must not use"},
    {"パスワードのハッシュの繰り返し回数が大きすぎます（%1 回、上限は 10000000 回）",
     "The password hash's iteration count is too large (%1; at most 10000000)"},
    {"証明書による鍵の暗号化を含むブックです。この暗号化には対応していません",
     "The workbook's key is also encrypted for a certificate. This encryption is not supported"},
    {"パスワード以外の鍵の暗号化を含むブックです。この暗号化には対応していません",
     "The workbook's key is encrypted by other means than a password. This encryption is not supported"},
    {"アドインの暗号化プロバイダーによる暗号化（Extensible）です。この暗号化には対応していません",
     "The workbook is encrypted by an add-in encryption provider (Extensible encryption). This encryption is not supported"},
    {"AES 以外の暗号による Standard 暗号化です。この暗号化には対応していません",
     "Standard encryption with another cipher than AES. This encryption is not supported"},
    {"SHA-1 以外のハッシュによる Standard 暗号化です。この暗号化には対応していません",
     "Standard encryption with another hash than SHA-1. This encryption is not supported"},
    {"権限管理（IRM）で保護されたブックです。この保護には対応していません",
     "The workbook is protected by rights management (IRM). This protection is not supported"},
    {"暗号化以外の変換で保護されたブックです。この保護には対応していません",
     "The workbook is protected by a transform other than encryption. This protection is not supported"},
    // Encrypted .xls (FILEPASS): refusals, damage, the read-back.
    {"ピボットテーブルのキャッシュがある暗号化されたブックには対応していません",
     "Encrypted workbooks with pivot caches are not supported"},
    {"変更履歴のある共有ブックで、暗号化されたものには対応していません",
     "Encrypted shared workbooks with a change history are not supported"},
    {"暗号化されたブックに、暗号化の扱いが分からないデータ「%1」があります",
     "The encrypted workbook holds data whose encryption is not known (\"%1\")"},
    {"この方式で暗号化されたブックには対応していません（FILEPASS の種類が不明です）",
     "Workbooks encrypted this way are not supported (unknown FILEPASS type)"},
    {"この方式で暗号化されたブックには対応していません（FILEPASS の版が不明です）",
     "Workbooks encrypted this way are not supported (unknown FILEPASS version)"},
    {"この方式で暗号化されたブックには対応していません（RC4 CryptoAPI 以外の暗号です）",
     "Workbooks encrypted this way are not supported (a cipher other than RC4 CryptoAPI)"},
    {"パスワードが長すぎます（255 文字まで）", "The password is too long (255 characters at most)"},
    {"FILEPASS レコードが 2 つあります", "There are two FILEPASS records"},
    {"FILEPASS レコードの長さが不正です", "The FILEPASS record has a wrong length"},
    {"FILEPASS レコードの暗号化ヘッダーの長さが不正です", "The FILEPASS record's encryption header has a wrong length"},
    {"FILEPASS レコードの検証子が不正です", "The FILEPASS record's verifier is invalid"},
    {"FILEPASS レコードの鍵の長さが不正です", "The FILEPASS record's key length is invalid"},
    {"FILEPASS レコードより前を書き換えることはできません", "What comes before the FILEPASS record cannot be changed"},
    {"パスワードが FILEPASS レコードに合いません", "The password does not match the FILEPASS record"},
    {"暗号化された文書プロパティ（encryption ストリーム）が壊れています（%1）",
     "The encrypted document properties (the encryption stream) are damaged (%1)", "1"},
    {"暗号化された文書プロパティ（encryption ストリーム）が大きすぎます",
     "The encrypted document properties (the encryption stream) are too large"},
    {"大きすぎます", "too large"},
    {"短すぎます", "too short"},
    {"記述子の位置", "position of the descriptors"},
    {"記述子が切れています", "a descriptor is cut short"},
    {"名前が切れています", "a name is cut short"},
    {"名前が読めません", "a name cannot be read"},
    {"名前が終わっていません", "a name is not terminated"},
    {"中のストリームの位置", "position of an inner stream"},
    {"中のストリームが記述子と重なっています", "an inner stream overlaps the descriptors"},
    {"中のストリームが重なっています", "inner streams overlap"},
    {"文書プロパティとして読めません", "not readable as document properties"},
    {"書き込んだブックを復号すると内容が違います", "The written workbook, decrypted, differs from what was meant"},
    {"書き込んだブックを復号すると文書プロパティが違います",
     "The written workbook's document properties, decrypted, differ from the original's"},
    {"Web ページ（HTML 形式）として保存されたファイルです。この形式には対応していません",
     "The file was saved as a web page (HTML). This format is not supported"},
    {"Excel 2.x～4.x 形式のブックです。この形式には対応していません",
     "This is an Excel 2.x-4.x workbook. This format is not supported"},
    {"バイナリ形式（.xlsb）のブックです", "This is a binary (.xlsb) workbook"},
    {"ファイルを開けません", "Cannot open the file"},
    {"ファイルを読めません", "Cannot read the file"},
    {"ファイルを読み込めません", "Cannot read the file"},
    {"ファイルが途中で切れています", "The file is cut short"},
    {"ファイルはすでに書き換えられています", "The file has already been replaced"},
    {"メモリが足りません", "Out of memory"},

    // Differences of view state.
    {"アクティブシート: 「%1」 → 「%2」", "Active sheet: \"%1\" → \"%2\""},
    {"アクティブシート: 範囲外の値 → 「%1」", "Active sheet: a value out of range → \"%1\""},
    {"アクティブシート: 「%1」 → 範囲外の値", "Active sheet: \"%1\" → a value out of range"},
    {"その他の表示状態 (シートのグループ化など)", "Other view state (grouped sheets and the like)"},
    {"「%1」: 選択セル %2 → %3", "\"%1\": selected cell %2 → %3"},
    {"「%1」: 表示位置 %2 → %3", "\"%1\": scroll position %2 → %3", "23"},
    {"範囲外の値", "a value out of range"},
    {"「%1」: ズーム %2% → %3%", "\"%1\": zoom %2% → %3%"},
    {"「%1」: 表示 %2 → %3", "\"%1\": view %2 → %3", "23"},
    {"標準", "normal"},
    {"改ページプレビュー", "page break preview"},
    {"ページレイアウト", "page layout"},

    // Sheets and their views, any format.
    {"シート「%1」の表示を読めません: %2", "Cannot read the view of sheet \"%1\": %2", "2"},
    {"シート「%1」の位置にシートがありません", "There is no sheet at the position of sheet \"%1\""},
    {"シート「%1」は表示を変更できない種類のシートです", "Sheet \"%1\" is of a kind whose view cannot be changed"},
    {"シート「%1」に前のウィンドウの表示がないため保存できません",
     "Cannot save: sheet \"%1\" has no view for an earlier window"},
    {"シート「%1」の参照先がありません", "Sheet \"%1\" has no target"},
    {"シート「%1」の種類が分かりません", "The kind of sheet \"%1\" is unknown"},
    {"シート「%1」の部品がありません", "The part of sheet \"%1\" is missing"},
    {"シートが 1 枚もありません", "The workbook has no sheets"},
    {"シートが多すぎます", "Too many sheets"},
    {"シート名が長すぎます", "A sheet name is too long"},
    {"ウィンドウが多すぎます", "Too many windows"},
    {"倍率 %1/%2 は正しくありません", "The zoom %1/%2 is not valid"},
    {"倍率 %1% は保存できません", "A zoom of %1% cannot be saved"},
    {"ブックが大きすぎて保存できません", "The workbook is too large to be saved"},
    {"編集が重なっています", "Edits overlap"},

    // .xls (BIFF).
    {"ブックのストリームが空です", "The workbook stream is empty"},
    {"ブックのストリームが BOF で始まっていません", "The workbook stream does not begin with a BOF record"},
    {"この BIFF 版（0x%1）のブックには対応していません", "Workbooks of this BIFF version (0x%1) are not supported"},
    {"ブック全体の情報がないファイルです", "The file has no workbook globals"},
    {"ブック全体の情報が EOF で終わっていません", "The workbook globals do not end with an EOF record"},
    {"ブック全体の情報の中に別の BOF があります", "The workbook globals contain another BOF record"},
    {"シートが EOF で終わっていません", "A sheet does not end with an EOF record"},
    {"%1 レコードが WINDOW2 より前にあります", "A %1 record comes before WINDOW2"},
    {"ウィンドウ %1 の表示に %2 レコードが 2 つあります", "The view of window %1 has two %2 records"},
    {"ウィンドウ %1 の表示に SELECTION レコードが %2 つより多くあります",
     "The view of window %1 has more than %2 SELECTION records"},
    {"レコードが短すぎます", "A record is too short"},
    {"ウィンドウ枠の位置を保存できません", "The pane position cannot be saved"},
    {"行 %1 はこの形式に保存できません", "Row %1 cannot be saved in this format"},
    {"列 %1 はこの形式に保存できません", "Column %1 cannot be saved in this format"},
    {"選択範囲が大きすぎて保存できません", "The selection is too large to be saved"},
    {"シートの番号が大きすぎます", "A sheet number is too large"},
    {"レコードの見出しがストリームの終わりで切れています", "A record header is cut off at the end of the stream"},
    {"レコードの長さが上限を超えています", "A record is longer than allowed"},
    {"レコードがストリームの終わりで切れています", "A record is cut off at the end of the stream"},
    {"記録位置の参照が編集するレコードの中を指しています", "A stored offset points into a record being edited"},
    {"ウィンドウやシートの追加・削除は保存できません", "Adding or removing windows or sheets cannot be saved"},
    {"シートの名前や種類の変更は保存できません", "Changes to the names or kinds of sheets cannot be saved"},
    {"ウィンドウの情報がないブックの表示は保存できません",
     "The view of a workbook without window information cannot be saved"},
    {"2 枚のシートが同じ位置を指しています", "Two sheets point to the same position"},
    {"Excel 5.0/95 の VB モジュールシートを含むブックには対応していません",
     "Workbooks with Excel 5.0/95 VB module sheets are not supported"},
    {"Excel 5.0/95 形式のブックにはページ レイアウト表示を保存できません",
     "The page layout view cannot be saved in an Excel 5.0/95 workbook"},
    {"Excel 5.0/95 形式のブックには改ページ プレビューを保存できません",
     "The page break preview cannot be saved in an Excel 5.0/95 workbook"},
    {"%1 レコードを読めません（%2）", "Cannot read the %1 record (%2)", "2"},
    {"スクロール位置がありません", "The scroll position is missing"},

    // Compound files (.xls containers).
    {"ストリームが大きすぎます", "A stream is too large"},
    {"複合ファイルが大きすぎます", "The compound file is too large"},
    {"複合ファイルではありません", "Not a compound file"},
    {"複合ファイルの版かセクターの大きさが不正です", "The compound file's version or sector size is invalid"},
    {"ミニセクターの大きさが不正です", "The mini sector size is invalid"},
    {"ミニストリームの上限が不正です", "The mini stream cutoff is invalid"},
    {"セクターの連鎖がファイルの外を指しています", "A sector chain points outside the file"},
    {"セクターの連鎖がループしています", "A sector chain loops"},
    {"二つの連鎖が同じセクターを使っています", "Two chains use the same sector"},
    {"ストリームの大きさが連鎖を超えています", "A stream is larger than its chain"},
    {"ストリームがありません", "The stream is missing"},
    {"FAT の大きさが不正です", "The FAT size is invalid"},
    {"DIFAT の大きさが不正です", "The DIFAT size is invalid"},
    {"DIFAT が途中で終わっています", "The DIFAT ends early"},
    {"ストリームの変更範囲が不正です", "A stream's changed range is invalid"},
    {"ストリームの終わりを越えて読もうとしました", "A read went past the end of a stream"},
    {"ディレクトリの項目がディレクトリの外を指しています", "A directory entry points outside the directory"},
    {"ディレクトリがループしています", "The directory loops"},
    {"ディレクトリの項目の種類が不正です", "A directory entry has an invalid type"},
    {"ディレクトリがありません", "The directory is missing"},
    {"ルートの項目がありません", "The root entry is missing"},
    {"書き込んだ複合ファイルを確かめられませんでした", "The written compound file could not be verified"},

    // .xlsx and the other XML formats.
    {"部品 %1 の %2", "Part %1: %2", "2"},
    {"部品 %1: %2", "Part %1: %2", "2"},
    {"XML の要素の入れ子が深すぎます（%1 段を超えています）", "XML elements are nested too deeply (more than %1 levels)"},
    {"XML に %1が含まれているため、安全のため読み込みません", "The XML contains %1 and is not read, for safety", "1"},
    {"DTD（DOCTYPE 宣言）", "a DTD (DOCTYPE declaration)"},
    {"エンティティ宣言", "an entity declaration"},
    {"XML の形式が正しくありません（%1 行目: %2）", "The XML is not well-formed (line %1: %2)"},
    {"XML の形式を確かめられません", "The XML's form cannot be verified"},
    {"書き込んだ表が元のファイルの表と違います", "A written table differs from the original file's"},
    {"XML 宣言の文字コード「%1」が部品の文字コード（%2）と合いません",
     "The XML declaration names the encoding \"%1\", but the part is written in %2"},
    {"部品の UTF-16 の文字が途中で切れています", "A UTF-16 character of the part is cut short"},
    {"部品の UTF-16 に対になっていないサロゲートがあります", "The part's UTF-16 holds an unpaired surrogate"},
    {"ブックの XML ではありません（%1）", "Not workbook XML (%1)"},
    {"ブックの XML が大きすぎます", "The workbook XML is too large"},
    {"ブックの XML にシートの一覧がありません", "The workbook XML has no list of sheets"},
    {"シートの XML ではありません（%1）", "Not sheet XML (%1)"},
    {"シートの XML ではありません（SpreadsheetML の要素がありません）", "Not sheet XML (it has no SpreadsheetML element)"},
    {"シートの表示設定が見つかりません", "The sheet's view settings were not found"},
    {"シートの XML が空です", "The sheet XML is empty"},
    {"書き込む内容が XML として正しくないため中止しました（%1）",
     "Stopped: what was to be written is not well-formed XML (%1)"},
    {"変更箇所が重なっています", "Changes overlap"},
    {"この形式のブックはウィンドウを 1 つしか持てません", "A workbook of this format can have only one window"},
    {"シートの数は変えられません", "The number of sheets cannot be changed"},
    {"シートの名前は変えられません", "The names of sheets cannot be changed"},
    {"ワークシート以外は保存できません", "Only worksheets can be saved"},
    {"この形式（XML スプレッドシート 2003）にはページ レイアウト表示を保存できません",
     "The page layout view cannot be saved in this format (XML Spreadsheet 2003)"},
    {"XML スプレッドシートではありません", "Not an XML spreadsheet"},
    {"表示設定の要素が多すぎます", "Too many view setting elements"},
    {"表示設定の要素が大きすぎます", "A view setting element is too large"},
    {"文字コード「%1」で保存された XML スプレッドシートにはまだ対応していません",
     "XML spreadsheets saved in the encoding \"%1\" are not supported yet"},
    {"UTF-16 で保存された XML スプレッドシートにはまだ対応していません",
     "XML spreadsheets saved in UTF-16 are not supported yet"},

    // .xlsb.
    {"ビューの前の部分が大きすぎます", "The part before the views is too large"},
    {"レコードが途中で切れています", "A record is cut short"},
    {"索引のレコードが短すぎます", "An index record is too short"},
    {"索引の位置がシートの範囲を外れます", "An index position lies outside the sheet"},
    {"%1のレコードが短すぎます", "The %1 record is too short", "1"},
    {"シートのビュー", "sheet view"},
    {"グラフシートのビュー", "chart sheet view"},
    {"ウィンドウ枠", "pane"},
    {"選択範囲", "selection"},
    {"ウィンドウ枠の分割位置が数値ではありません", "The pane's split position is not a number"},
    {"選択範囲の数がレコードの長さを越えています", "The number of selected ranges exceeds the record's length"},
    {"シートの一覧のレコードが短すぎます", "A record of the sheet list is too short"},
    {"ブックの部品ではありません", "Not a workbook part"},
    {"ウィンドウのレコードが短すぎます", "A window record is too short"},
    {"ウィンドウの一覧が二つあります", "There are two window lists"},
    {"ブックの部品が空です", "The workbook part is empty"},
    {"ウィンドウの一覧の終わりがありません", "The window list has no end"},
    {"ビューの終わりがありません", "A view has no end"},
    {"ビューの始まりがありません", "A view has no beginning"},
    {"ウィンドウ枠のレコードの位置が不正です", "A pane record is out of place"},
    {"ビューの一覧の終わりがありません", "The list of views has no end"},
    {"シートの部品ではありません", "Not a sheet part"},
    {"シートの部品が空です", "The sheet part is empty"},
    {"レコードの%1が不正です", "The record's %1 is invalid", "1"},
    {"種類", "type"},
    {"長さ", "length"},
    {"レコードが大きすぎます", "A record is too large"},
    {"文字列が途中で切れています", "A string is cut short"},
    {"文字列の長さがレコードを越えています", "A string is longer than its record"},
    {"バイナリ形式のブックではありません", "Not a binary workbook"},
    {"ブックの部品 %1 がありません", "The workbook part %1 is missing"},
    {"部品 %1 がありません", "The part %1 is missing"},

    // ZIP packages.
    {"ZIP 形式が壊れています (%1)", "The ZIP structure is damaged (%1)", "1"},
    {"拡張フィールドが大きすぎます", "an extra field is too large"},
    {"ファイルが変更されました", "the file was changed"},
    {"分割された ZIP", "a split ZIP"},
    {"ZIP の終端レコードより短いファイルです", "the file is shorter than a ZIP end of central directory record"},
    {"ファイルの最後の 64 KiB に終端レコードがありません",
     "there is no end of central directory record in the last 64 KiB of the file"},
    {"終端レコードの後ろのバイトに、別の終端レコードの署名があります",
     "the bytes after the end of central directory record hold the signature of another such record"},
    {"終端レコードが途中で切れています", "the end of central directory record is cut short"},
    {"終端レコードのコメントがファイルの終わりを越えています", "the archive comment runs past the end of the file"},
    {"ZIP64 終端レコードの位置が正しくありません", "the ZIP64 end of central directory record is not where its locator says"},
    {"ZIP64 終端レコードがありません", "the ZIP64 end of central directory record is missing"},
    {"中央ディレクトリが終端レコードの位置を越えています", "the central directory runs past the end of central directory record"},
    {"中央ディレクトリが終端レコードの直前で終わっていません",
     "the central directory does not end where the end of central directory record begins"},
    {"中央ディレクトリのエントリの数が中央ディレクトリの大きさに収まりません",
     "the central directory's number of entries does not fit in its size"},
    {"中央ディレクトリに %1 個のうち %2 番目のレコードがありません", "the central directory lacks record %2 of %1"},
    {"中央ディレクトリのレコードが中央ディレクトリの終わりを越えています",
     "a central directory record runs past the end of the central directory"},
    {"%1 のローカルヘッダーの位置が中央ディレクトリを越えています", "the local header of %1 lies past the central directory"},
    {"%1 のローカルヘッダーがありません", "the local header of %1 is missing"},
    {"%1 のローカルヘッダーが中央ディレクトリに重なっています", "the local header of %1 runs into the central directory"},
    {"%1 のローカルヘッダーの名前が中央ディレクトリと違います",
     "the local header of %1 names another part than its central directory record"},
    {"%1 の圧縮データが中央ディレクトリに重なっています", "the compressed data of %1 runs into the central directory"},
    {"%1 のデータ記述子が中央ディレクトリと合いません", "the data descriptor of %1 does not match the central directory"},
    {"%1 が次のエントリに重なっています", "%1 runs into the next entry"},
    {"ZIP64 の情報がありません", "the ZIP64 information is missing"},
    {"ZIP64 の情報が足りません", "the ZIP64 information is incomplete"},
    {"圧縮に失敗しました", "Compression failed"},
    {"置き換える部品がありません (%1)", "The part to replace is missing (%1)"},
    {"同じ部品が二度置き換えられています (%1)", "The same part is replaced twice (%1)"},
    {"置き換えの範囲が部品の外にあります (%1)", "The replaced range lies outside the part (%1)"},
    {"書き込んだデータを確かめられませんでした (%1)", "The written data could not be verified (%1)"},
    {"圧縮データが壊れています (%1)", "The compressed data is damaged (%1)"},
    {"展開後のサイズが大きすぎます (%1)", "The uncompressed size is too large (%1)"},
    {"暗号化されたエントリがあります (%1)", "There is an encrypted entry (%1)"},
    {"同じ名前のエントリが複数あります (%1)", "Several entries have the same name (%1)"},
    {"フォルダの区切りの書き方だけが違う同じ部品名のエントリがあります (%1, %2)",
     "Entries name the same part, differing only in how they separate its folders (%1, %2)"},
    {"書き込んだファイルのエントリの数が違います", "The written file has another number of entries"},
    {"書き込んだファイルのエントリが書いたものと違います (%1)", "An entry of the written file differs from the one written (%1)"},
    {"別のアーカイブのエントリです (%1)", "The entry is of another archive (%1)"},
    {"複数に分割された ZIP ファイルには対応していません", "ZIP files split into several parts are not supported"},
    {"対応していない圧縮方式です (%1)", "Unsupported compression method (%1)"},

    // The automation layer and the workbook server.
    {"%1 クラスの %2 プロパティを設定できません。", "Unable to set the %2 property of the %1 class."},
    {"%1 クラスの %2 プロパティを取得できません。", "Unable to get the %2 property of the %1 class."},
    {"%1 クラスの %2 メソッドが失敗しました。", "The %2 method of the %1 class failed."},
    {"オブジェクトが閉じられたブックを参照しています。", "The object refers to a workbook that has been closed."},
    {"無効なクラス文字列です", "Invalid class string"},
    {"クラスが登録されていません", "Class not registered"},
    {"サーバーの実行に失敗しました", "Server execution failed"},
    {"不明な名前です。 (%1)", "Unknown name. (%1)"},
    {"インデックスが有効範囲にありません。", "Index out of range."},
    {"型が一致しません。", "Type mismatch."},
    {"引数の数が無効です。", "Invalid number of arguments."},
    {"バリアントはオブジェクトを参照していません", "The variant does not refer to an object"},
    {"オーバーフローしました。", "Overflow."},
    {"COM を初期化できませんでした: %1", "COM could not be initialised: %1", "1"},
    {"OLE エラー %1", "OLE error %1"},

    // Files, folders and settings.
    {"%1 に書き込めません (%2)", "Cannot write to %1 (%2)", "2"},
    {"%1 に書き込めません", "Cannot write to %1"},
    {"%1 はリンク先が見つからないシンボリックリンクのため書き込めません",
     "Cannot write to %1: it is a symbolic link whose target is missing"},
    {"読み取り専用", "read-only"},
    {"'%1' は整数ではありません", "'%1' is not an integer"},
    {"フォルダ '%1' を読み取れません: %2", "Cannot read the folder '%1': %2", "2"},
    {"フォルダ '%1' に移動できません: %2", "Cannot change to the folder '%1': %2", "2"},
    {"現在のフォルダを取得できません: %1", "Cannot get the current folder: %1", "1"},
    {"並べ替えの規則を読み込めません: %1", "Cannot load the sorting rules: %1"},
    {"見つかりません", "not found"},
    {"アクセスが拒否されました", "access denied"},
    {"フォルダではありません", "not a folder"},
    {"名前が長すぎます", "the name is too long"},
    {"入出力エラーが発生しました", "an input/output error occurred"},
    {"ほかのプログラムが使用中です", "another program is using it"},
    {"書き込み禁止です", "it is write-protected"},
    {"ドライブの準備ができていません", "the drive is not ready"},
    {"システムエラー %1 (%2)", "system error %1 (%2)"},
    {"文字コードの変換を準備できません (CP932)", "Cannot prepare the character conversion (CP932)"},
    {"情報の取得に失敗しました", "Failed to get the information"},

    // tidybook-batch.
    {"使い方は tidybook-batch --help で表示できます。", "tidybook-batch --help shows how to use it."},
    {"Excel.Application は%1が処理します。", "Excel.Application is served by %1.", "1"},
    {"'%1' はフォルダではありません", "'%1' is not a folder"},
    {"%1: 保存しました", "%1: saved"},
    {"%1: 保存できませんでした: %2", "%1: not saved: %2", "2"},
    {"%1: 失敗しました: %2", "%1: failed: %2", "2"},
    {"%1: 確認できません: %2", "%1: cannot be checked: %2", "2"},
    {"%1: 開始しませんでした", "%1: not started"},
    {"%1: 指定の状態ではありません", "%1: not in the requested state"},
    {"ブックの一覧 '%1' を開けません", "Cannot open the list of workbooks '%1'"},
    {"ブックの一覧を読み取れません", "Cannot read the list of workbooks"},
    {"--jobs は組み込みのブックエンジンでだけ使えます。Excel.Application を Excel が処理するため、"
     "ブックは1つずつ処理してください (--jobs 1)",
     "--jobs works only with the built-in workbook engine. Excel serves Excel.Application here, so process "
     "the workbooks one at a time (--jobs 1)"},
    {"%1 件のブックを確認しました: 指定の状態でないブック %2 件、開けないブック %3 件",
     "Workbooks checked: %1; not in the requested state: %2; could not be opened: %3"},
    {"Excel.Application を起動できなかったため、以降のブックは開始しませんでした。",
     "Excel.Application could not be started, so no further workbook was started."},
    {"処理できなかったブック (%1 件):", "Workbooks that failed (%1):"},
    {"保存したブック: %1 件", "Workbooks saved: %1"},
    {"ほか %1 件 (すべては --json で表示できます)", "%1 more (--json lists them all)"},
    {"フォルダを読めないため、以降のブックは開始しませんでした。",
     "A folder could not be read, so no further workbook was started."},
    {"保存できなかったブック (%1 件):", "Workbooks not saved (%1):"},
    {"開始しなかったブック (%1 件):", "Workbooks not started (%1):"},
    {"--sheet には first か unchanged を指定してください: '%1'", "--sheet takes first or unchanged: '%1'"},
    {"--cell には a1 か unchanged を指定してください: '%1'", "--cell takes a1 or unchanged: '%1'"},
    {"--view には normal, pagebreak, pagelayout, unchanged のいずれかを指定してください: '%1'",
     "--view takes normal, pagebreak, pagelayout or unchanged: '%1'"},
    {"--zoom には 100, unchanged, または 10-400 の整数を指定してください: '%1'",
     "--zoom takes 100, unchanged or a whole number from 10 to 400: '%1'"},
    {"--jobs には 0 (コア数) から 256 までの整数を指定してください: '%1'",
     "--jobs takes a whole number from 0 (one per core) to 256: '%1'"},
    {"不明なオプションです: '%1'", "Unknown option: '%1'"},
    {"%1 の値がありません", "%1 needs a value"},
    {"--files-from にはファイル名か - を指定してください", "--files-from takes a file name or -"},
    {"--files-from と対象のパスは同時に指定できません: '%1'", "--files-from cannot be used with paths: '%1'"},
    {"--recursive は --files-from と同時に指定できません", "--recursive cannot be used with --files-from"},
    {"-0 は --files-from と一緒に指定してください", "-0 is used only with --files-from"},
    {"対象のフォルダかブックを指定してください", "Name the target folders or workbooks"},
    {"空のパスは指定できません", "An empty path cannot be used"},
    {"'%1' が見つかりません", "'%1' cannot be found"},
    {"'%1' はフォルダでもブックでもありません", "'%1' is neither a folder nor a workbook"},
    {"使い方: tidybook-batch [オプション] パス...\n"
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
     "  --password-file ファイル|-   パスワードで保護されたブックを開くパスワードを\n"
     "                               ファイル (- は標準入力) から1行に1つ (UTF-8) 読み、\n"
     "                               書かれた順に試します\n"
     "  --ask-password               どのパスワードでも開けないブックごとに、端末で\n"
     "                               パスワードを尋ねます (入力は表示されません。Enter\n"
     "                               だけで飛ばし、Ctrl+D (Windows では Ctrl+Z と Enter)\n"
     "                               で中止します)。標準入力が端末のときだけ使えます\n"
     "  --help                       この説明を表示します\n"
     "\n"
     "パスワードで保護されたブックは、開けるパスワードがなければ保存せずに残し、\n"
     "理由 (パスワードが必要です / パスワードが違います) を表示します。\n"
     "--check も同じようにパスワードで開きます。パスワードはコマンドラインの引数では\n"
     "受け付けず、出力にも JSON にも出しません。\n"
     "\n"
     "ブックごとに結果を1行表示します。標準エラーが端末のときは進み具合も表示します。\n"
     "終了コード: 0 すべて保存しました (--check: すべて指定の状態です)、\n"
     "1 途中で失敗したか保存できなかったブックがあります (--check: 指定の状態でない\n"
     "ブックがあります)、2 使い方の誤り、フォルダや一覧を読めない (--check: 開けない\n"
     "ブックがあります)。\n",
     "Usage: tidybook-batch [OPTION]... PATH...\n"
     "       tidybook-batch [OPTION]... --files-from FILE|-\n"
     "\n"
     "Takes any number of folders and workbooks, in the order given. Opens the workbooks\n"
     "of each folder (*.xls*, except hidden files and Excel's owner files ~$*.xls*) in name\n"
     "order, and each workbook named, whatever its name, and saves each over itself with its\n"
     "view in one tidy state. A workbook named twice is handled once. A path that does not\n"
     "exist ends the run before anything is saved (exit code 2).\n"
     "A wildcard at the end of the folder name narrows the choice (e.g. sales/*.xlsx).\n"
     "A workbook reached through a symbolic link is saved into the link's file; the link stays.\n"
     "\n"
     "Options:\n"
     "  --sheet first|unchanged      sheet active when saved: the first (default) / unchanged\n"
     "  --cell a1|unchanged          on every sheet select cell A1 (default) / unchanged\n"
     "  --view normal|pagebreak|pagelayout|unchanged\n"
     "                               view of every sheet: normal (default) / page break\n"
     "                               preview / page layout / unchanged\n"
     "  --zoom 100|unchanged|N       zoom of every sheet: 100% (default) / unchanged /\n"
     "                               N% (a whole number from 10 to 400)\n"
     "  --excel-server               shows which server handles the workbooks\n"
     "                               (Excel.Application): the installed Excel or the\n"
     "                               built-in workbook engine\n"
     "  --check                      only checks, saves nothing. Shows every workbook not in\n"
     "                               the requested state and what differs per sheet (active\n"
     "                               sheet, cell, view, zoom). Reads with the built-in\n"
     "                               workbook engine even where Excel is installed and never\n"
     "                               writes the files (their modification times stay)\n"
     "  --recursive, -r              subfolders too (hidden folders and symbolic links to\n"
     "                               folders are not followed)\n"
     "  --files-from FILE|-          instead of paths, the workbooks named in FILE (-:\n"
     "                               standard input), one per line, in the order given\n"
     "                               (Excel's owner files ~$*.xls* are skipped)\n"
     "  -0, --null                   names of --files-from are separated by NUL characters,\n"
     "                               not new lines (the output of find -print0)\n"
     "  --jobs N                     N workbooks at once (default 1, 0: one per core).\n"
     "                               Only with the built-in workbook engine.\n"
     "                               Results are shown in list order\n"
     "  --json                       one line of JSON per workbook on standard output\n"
     "                               (path, outcome, error, changed, changes, messages)\n"
     "  --password-file FILE|-       passwords to open protected workbooks, read from FILE\n"
     "                               (-: standard input), one per line (UTF-8), tried in\n"
     "                               the order given\n"
     "  --ask-password               asks on the terminal, without echo, for each protected\n"
     "                               workbook no known password opens (Enter alone skips\n"
     "                               it, Ctrl+D stops the run; on Windows Ctrl+Z and Enter).\n"
     "                               Only when standard input is a terminal\n"
     "  --help                       shows this help\n"
     "\n"
     "A workbook with a password to open that no password opens is left unsaved with its\n"
     "reason (password needed / wrong password). Passwords are never taken as arguments\n"
     "and never shown in any output or JSON. --check opens such workbooks the same way.\n"
     "\n"
     "One line of result per workbook. Progress goes to standard error when it is a terminal.\n"
     "Exit codes: 0 all saved (--check: all in the requested state),\n"
     "1 a workbook failed or could not be saved (--check: some workbook is not in the\n"
     "requested state), 2 usage errors, a folder or list that cannot be read (--check: a\n"
     "workbook that cannot be opened).\n"},
};

}  // namespace

// The table has internal linkage, so other source files reach it through this span. The span takes
// its length from the array, so a new row needs no count updated. It copies nothing: the array and
// the literals its string views point to have static storage, so the span and the views in it stay
// valid for the whole run. Rows come in the order written above, grouped by topic and not sorted
// by key, so a binary search over them would not work.
std::span<const Entry> Entries() { return kEntries; }

}  // namespace language
