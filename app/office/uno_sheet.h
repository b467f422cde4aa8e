// A spreadsheet of a workbook as a Sheet (document.h): its text and formula
// cells, rich text kept run by run, comments, shapes and charts.
#ifndef VOKAPP_OFFICE_UNO_SHEET_H_
#define VOKAPP_OFFICE_UNO_SHEET_H_

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <memory>

#include "office/document.h"

namespace vok::office {

std::unique_ptr<Sheet> MakeSheet(
    com::sun::star::uno::Reference<com::sun::star::sheet::XSpreadsheet> sheet);

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_UNO_SHEET_H_
