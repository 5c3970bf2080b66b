// The editor's half of the services project code takes (CServiciosVba) over the host's runtime:
// its object model, whether it runs a project (Run Project pressed), its second display setting,
// a component's code shown, its own Save command and a build's compile error shown at its line. The application adds its half (catalog,
// status text) in a class of its own and sets the services while the runtime exists.
#pragma once

#include "vbahost/serviciosvba.h"

class CWinAppVba;

class CServiciosHostVba : public CServiciosVba {
public:
  explicit CServiciosHostVba(CWinAppVba& app) : m_app(app) {}

  // The runtime's object model (a model of its own while there is no runtime, so callers never
  // meet a null one).
  orv::vba::Vbe& GetVbe() override;
  bool EjecutandoProyecto() const override;
  void SetSegundaPresentacion(bool activa) override;
  void MostrarCodigo(orv::vba::VBComponent& componente) override;
  // Runs the Save control of the editor's File menu; true when the active project is saved after.
  bool EjecutarGuardar() override;
  void MarcarErrorCompilacion(const CString& proyecto, const CString& modulo, int linea, const CString& texto) override;

protected:
  CWinAppVba& m_app;
};
