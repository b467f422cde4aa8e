// An office chart as a Chart (document.h): its titles, data labels with texts
// of their own, its own data table's labels and its series.
#ifndef VOKAPP_OFFICE_UNO_CHART_H_
#define VOKAPP_OFFICE_UNO_CHART_H_

#include <com/sun/star/chart/XChartDocument.hpp>
#include <memory>

#include "office/document.h"

namespace vok::office {

std::unique_ptr<Chart> MakeChart(
    rtl::OUString name,
    com::sun::star::uno::Reference<com::sun::star::chart::XChartDocument> chart);

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_UNO_CHART_H_
