/*
 * Tests the stored file name against another through SameFileName, ignoring ASCII letter case.
 */
#include "records/patient.h"

#include "records/record_text.h"

namespace orvena {

bool TPatient::HasFileName(std::string_view name) const {
    return SameFileName(fileName_, name);
}

} // namespace orvena
