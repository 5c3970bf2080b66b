// The workspace's command list: the records of its windows, written in Z order and read back.
#include "charts/wksmanager.h"

int CWksManager::LeerComandos() { return WKS_ERROR_ARCHIVO; }
