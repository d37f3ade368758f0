#include "screens/frmAbout.h"

#include "app/Program.h"
#include "app/Titles.h"

namespace numivex {

frmAbout::frmAbout(Program& program) : program_(program) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(WindowCaption);
}

} // namespace numivex
