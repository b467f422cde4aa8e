// What a conversion job of the office leaves in the program's logs.
#ifndef VOKAPP_OFFICE_JOB_LOG_H_
#define VOKAPP_OFFICE_JOB_LOG_H_

#include <optional>

#include "frame/failure.h"
#include "office/pass.h"

namespace vok {

// The office's own text without the places in its sources it names
// ("... at ./binaryurp/source/bridge.cxx:615").
QString WithoutSourcePlaces(QString text);

// A job's error record as the error log shows it: one of a side names the
// request's input or output, the files the user knows; the office's own text
// comes without the places in its sources.
Failure JobFailure(const office::ErrorRecord& record, const office::JobRequest& request);

// Writes a job's trace lines to the run log and its error records to the
// error log; the failure of a job that failed (its first record's), or nullopt.
std::optional<Failure> LogJobResult(const office::JobResult& result,
                                    const office::JobRequest& request);

}  // namespace vok

#endif  // VOKAPP_OFFICE_JOB_LOG_H_
