// The workspace operations of the user: new, open, save, save as, close and restore.
#include "charts/wksmanager.h"

int CWksManager::Cerrar(BOOL bMantenerVentanas) {
  m_bAbierto = false;
  if (!bMantenerVentanas) CerrarVentanas();
  return WKS_SIN_WORKSPACE;
}

int CWksManager::Abrir() { return WKS_ERROR_ARCHIVO; }
