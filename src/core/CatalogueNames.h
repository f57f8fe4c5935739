#pragma once

namespace MainModule {

// False, after a box and a log record naming the setting, when the catalogue of
// Provider.txt or Year/Year is a name no catalogue can have (a schema of the server,
// an SQL key word); true otherwise, also when Provider.txt cannot be read (LoadPrimary
// reports that).
bool CatalogueNamesAllowed();

}  // namespace MainModule
