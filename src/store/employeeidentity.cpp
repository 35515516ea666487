#include "store/employeeidentity.h"

#include "base/kptools.h"
#include "dbf/table.h"

namespace planorix {

EmployeeIdentity identityOfRecord(Table& plan) {
    return {TRM(plan.getString(kIdentityFields[0])), TRM(plan.getString(kIdentityFields[1])),
            TRM(plan.getString(kIdentityFields[2]))};
}

}  // namespace planorix
