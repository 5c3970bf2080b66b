/*
 * Spreads a batch of project files over repeated idle calls. Both commands append to one queue
 * through Encolar; ProcesarIncorporacion takes the first entry, hands it to the manager and
 * returns. The running flag, the counter and the failed list carry the batch from call to call, so
 * it ends only in a later call that finds the queue empty.
 */
#include "vbahost/incorporacion.h"

#include "base/msgbox.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/proyectovba.h"
#include "vbahost/serviciosvba.h"

void CIncorporacionVba::Encolar(const CStringArray& rutas) {
  for (INT_PTR i = 0; i < rutas.GetSize(); ++i) {
    bool encolada = false;
    // Case is ignored, and the queue is searched as it grows, so a path repeated within rutas is
    // also added once.
    for (INT_PTR j = 0; j < m_Cola.GetSize() && !encolada; ++j) encolada = m_Cola[j].CompareNoCase(rutas[i]) == 0;
    if (!encolada) m_Cola.Add(rutas[i]);
  }
}

void CIncorporacionVba::IncorporarTodosProyectos(CAdmProyectosVba* adm) {
  if (adm == nullptr) return;
  CStringArray elegidos;
  adm->ListarProyectos(&elegidos);
  Encolar(elegidos);
}

void CIncorporacionVba::IncorporarNuevosProyectos(CAdmProyectosVba* adm) {
  if (adm == nullptr) return;
  CStringArray elegidos;
  adm->ListarNoRegistrados(&elegidos);
  Encolar(elegidos);
}

void CIncorporacionVba::ProcesarIncorporacion(CAdmProyectosVba* adm) {
  if (adm == nullptr) return;
  if (m_bRenovar) {
    if (m_Renovar) m_Renovar();
    m_bRenovar = FALSE;
  }
  adm->BarrerCerrados();

  if (!m_Cola.IsEmpty()) {
    if (!m_bEnCurso) {
      m_bEnCurso = TRUE;
      m_nHechos = 0;
      bMostrarErroresCompilacion = 0;
    }
    // A copy, because the queue may change during the call below and the path is still needed
    // afterwards.
    const CString ruta = m_Cola[0];
    CServiciosVba* servicios = GetServiciosVba();
    const CString texto = servicios != nullptr ? servicios->GetTextoEstado() : CString();
    bool enEstado = false;
    auto mostrar = [&] {
      if (servicios == nullptr) return;
      CString estado;
      // The current file is still queued here: with 2 done and 3 queued it shows (3/5).
      estado.Format("Compilando \"%s\"... (%d/%d)", static_cast<const char*>(ruta), m_nHechos + 1,
                    m_nHechos + static_cast<int>(m_Cola.GetSize()));
      servicios->SetTextoEstado(estado);
      enEstado = true;
    };
    // A file that cannot be opened is dropped (it has told the user why); a failed build is listed.
    if (adm->IncorporarArchivo(ruta, mostrar) == 0) m_Fallidos.Add(ruta);
    if (enEstado) servicios->SetTextoEstado(texto);
    // The first entry is the file just handled, unless a command emptied the queue meanwhile.
    if (!m_Cola.IsEmpty() && m_Cola[0] == ruta) m_Cola.RemoveAt(0);
    ++m_nHechos;
    return;
  }

  if (m_bEnCurso) {
    m_bEnCurso = FALSE;
    m_nHechos = 0;
    bMostrarErroresCompilacion = 1;
    if (!m_Fallidos.IsEmpty()) {
      CString texto = "Los siguientes archivos no se incorporaron correctamente:\n\n";
      for (INT_PTR i = 0; i < m_Fallidos.GetSize(); ++i) texto += m_Fallidos[i] + "\n";
      // Emptied before the message box, so the next batch starts with no old failures.
      m_Fallidos.RemoveAll();
      AfxMessageBox(texto, MB_OK);
    }
  }
}
