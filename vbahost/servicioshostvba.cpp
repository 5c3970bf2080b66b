/*
 * Passes the program's requests on to the host's current runtime. The runtime is looked up again
 * at each call and never cached, so it may appear or go between calls; without one, commands do
 * nothing and saving reports false.
 */
#include "vbahost/servicioshostvba.h"

#include "vba/vbe.h"
#include "vbahost/barrasvbe.h"
#include "vbahost/integracionvbe.h"
#include "vbahost/winappvba.h"

orv::vba::Vbe& CServiciosHostVba::GetVbe() {
  if (orv::vba::Vbe* vbe = m_app.GetHost().GetVbe()) return *vbe;
  // One fallback model serves every caller for the life of the process, separate from any
  // runtime's model.
  static orv::vba::Vbe vacio;
  return vacio;
}

bool CServiciosHostVba::EjecutandoProyecto() const { return m_app.GetIntegracionVbe().EnModoDepuracion() != FALSE; }

void CServiciosHostVba::SetSegundaPresentacion(bool activa) {
  if (CRuntimeVba* runtime = m_app.GetHost().GetRuntime()) runtime->SetSegundaPresentacion(activa ? TRUE : FALSE);
}

void CServiciosHostVba::MostrarCodigo(orv::vba::VBComponent& componente) {
  if (CRuntimeVba* runtime = m_app.GetHost().GetRuntime()) runtime->MostrarCodigo(componente);
}

bool CServiciosHostVba::EjecutarGuardar() {
  CRuntimeVba* runtime = m_app.GetHost().GetRuntime();
  if (!runtime) return false;
  CIntegracionVbe& integracion = m_app.GetIntegracionVbe();
  // Running the menu control does not prove that anything was saved, so after it succeeds the
  // active project's own Saved flag decides the result. No active project also counts as not
  // saved.
  if (!AccionControlMenuVbe(runtime->GetCommandBars(), integracion.GetNombre(IDS_VBE_BARRA_MENUS),
                            integracion.GetNombre(IDS_VBE_ARCHIVO), integracion.GetNombre(IDS_VBE_GUARDAR), "Execute"))
    return false;
  orv::vba::Vbe* vbe = runtime->GetVbe();
  orv::vba::VBProject* activo = vbe ? vbe->ActiveVBProject() : nullptr;
  return activo && activo->Saved();
}

void CServiciosHostVba::MarcarErrorCompilacion(const CString& proyecto, const CString& modulo, int linea,
                                               const CString& texto) {
  if (CRuntimeVba* runtime = m_app.GetHost().GetRuntime()) runtime->MarcarErrorCompilacion(proyecto, modulo, linea, texto);
}
