/*
 * Formats the configuration readers' warnings, one function per kind of defect, all through the
 * category defined here. The two file warnings cut the name from the full path, while the others
 * take it from the caller's TableTrace. None of them sets bReported, so the caller must do that
 * itself.
 */
#include "DB/ConfigTrace.h"

// With no severity given, the category starts with debug enabled, so traces show until a rule
// silences them.
Q_LOGGING_CATEGORY(lcOrvixConfig, "orvix.config")

namespace orvcfg {

void WarnFileCreatedEmpty(const std::string& strPath) {
    qCWarning(lcOrvixConfig, "%s: file \"%s\" missing, created empty", FileNameOf(strPath), strPath.c_str());
}

void WarnFileNotOpened(const std::string& strPath, const char* szReason) {
    qCWarning(lcOrvixConfig, "%s: file \"%s\" cannot be opened: %s", FileNameOf(strPath), strPath.c_str(),
              szReason);
}

void WarnTableMissing(const TableTrace& table) {
    qCWarning(lcOrvixConfig, "%s: table %s missing", table.szFile, table.szTable);
}

void WarnTableUnreadable(const TableTrace& table, const char* szReason) {
    qCWarning(lcOrvixConfig, "%s: table %s cannot be read: %s", table.szFile, table.szTable, szReason);
}

void WarnColumnMissing(const TableTrace& table, const char* szColumn, const char* szLike) {
    // A null szLike must not reach "%s"; given "cardtype" for "CardType", the first form prints
    // both spellings.
    if (szLike != nullptr) {
        qCWarning(lcOrvixConfig,
                  "%s: table %s: column \"%s\" missing; the table has \"%s\", which differs in case",
                  table.szFile, table.szTable, szColumn, szLike);
    } else {
        qCWarning(lcOrvixConfig, "%s: table %s: column \"%s\" missing", table.szFile, table.szTable,
                  szColumn);
    }
}

void WarnNotANumber(const TableTrace& table, const std::string& strRow, const char* szColumn, bool bWhole,
                    const std::string& strStored, const std::string& strReadAs) {
    // bWhole only picks the wording here; the caller has already converted the value and passes it
    // as strReadAs.
    qCWarning(lcOrvixConfig, "%s: %s %s: column \"%s\" holds \"%s\", not a %s; read as %s", table.szFile,
              table.szTable, strRow.c_str(), szColumn, strStored.c_str(), bWhole ? "whole number" : "number",
              strReadAs.c_str());
}

}  // namespace orvcfg
