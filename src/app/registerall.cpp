#include "app/registerall.h"

#include "capture/registercapture.h"
#include "competition/competitionforms.h"
#include "core/app/forms.h"
#include "exchange/registerexchange.h"
#include "maintenance/registermaintenance.h"
#include "masters/registermasters.h"
#include "people/peopleforms.h"
#include "programme/registerprogramme.h"
#include "reports/achievers/achievers.h"
#include "reports/entry_lists/entrylists.h"
#include "reports/listing/listing.h"
#include "reports/progformat/progformat.h"
#include "reports/results/results.h"
#include "reports/startlist/startlist.h"
#include "seeding/registerseeding.h"
#include "settings/registersettings.h"
#include "shell/version/frmhelpabout.h"

// Every subsystem registers its windows (with their traits) and every report
// family its renderers here at start-up, so that menus and other windows
// open them by name (core/app/forms.h) and the report framework finds them
// by identifier.
void subRegisterForms()
{
    version::registerForms();
    programme::registerForms();
    settings::registerForms();
    capture::registerForms();
    reports::achievers::registerRenderers();
    reports::entry_lists::registerRenderers();
    reports::listing::registerRenderers();
    reports::progformat::registerRenderers();
    reports::results::registerRenderers();
    reports::startlist::registerRenderers();
    competition::registerForms();
    seeding::registerForms();
    masters::registerForms();
    people::registerForms();
    exchange::registerForms();
    maintenance::registerForms();
}
