#include "normalise/workbook_failure.h"

#include <initializer_list>
#include <new>
#include <string_view>

namespace normalise {

namespace {

// `pattern` with %1, %2... replaced by `values` in one pass, so that a name
// or reason holding "%2" stays as it is.
std::string Fill(std::string_view pattern, std::initializer_list<std::string> values) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::size_t slot = i + 1 < pattern.size() ? static_cast<std::size_t>(pattern[i + 1] - '1') : values.size();
        if (pattern[i] == '%' && slot < values.size()) {
            out += values.begin()[slot];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

std::string FailureReason(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "メモリが足りません";
    } catch (const std::exception& e) {
        if (*e.what()) return e.what();
    } catch (...) {
    }
    return "原因は示されませんでした";
}

std::string WorkbookFailureText(const std::string& name, WorkbookStep step, int sheet, std::exception_ptr failure) {
    const std::string reason = FailureReason(failure);
    if (reason.find("「" + name + "」") != std::string::npos) return reason;
    const char* pattern = "ブック「%1」を開けません: %2";
    switch (step) {
        case WorkbookStep::Open: break;
        case WorkbookStep::ReadSheets: pattern = "ブック「%1」のシートを読み取れません: %2"; break;
        case WorkbookStep::TidySheet: pattern = "ブック「%1」の %3 番目のワークシートの表示を変更できません: %2"; break;
        case WorkbookStep::FinalSheet: pattern = "ブック「%1」で保存時に表示するシートを選べません: %2"; break;
    }
    return Fill(pattern, {name, reason, std::to_string(sheet)});
}

std::string ServerFailureText(const std::string& name, std::exception_ptr failure) {
    return Fill("Excel.Application を起動できないため、ブック「%1」から先を処理できません: %2", {name, FailureReason(failure)});
}

}  // namespace normalise
