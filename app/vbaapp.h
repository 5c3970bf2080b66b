// The application's side of user code: the services project code takes of the application (the
// editor's half comes from the host), and the document extensions the new-project dialog uses.
#pragma once

#include "base/cstring.h"
#include "vbahost/servicioshostvba.h"

class CHalvarinApp;

// The services over the host's editor, the application's catalog and the main frame's status
// window.
class CServiciosApp : public CServiciosHostVba {
public:
  explicit CServiciosApp(CHalvarinApp& app);
  CAdmCatalogo* GetCatalogo() override;
  CString GetArchivoCatalogo() override;
  // The first pane of the main frame's status bar.
  CString GetTextoEstado() override;
  void SetTextoEstado(const CString& texto) override;

private:
  CHalvarinApp& m_halvarin;
};

// The filter extension (such as ".vba") of the program's document template `indice`: 0 the user
// project template, 1 the visual design template. FALSE (and *pExtension empty) for another index
// or a template not made.
BOOL GetExtensionDocumento(CString* pExtension, int indice);
