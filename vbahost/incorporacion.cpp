#include "vbahost/incorporacion.h"

#include "base/msgbox.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/proyectovba.h"
#include "vbahost/serviciosvba.h"

void CIncorporacionVba::Encolar(const CStringArray& rutas) {
  for (INT_PTR i = 0; i < rutas.GetSize(); ++i) {
    bool encolada = false;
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
    const CString ruta = m_Cola[0];
    // A project the user had open before stays open; only what the batch opened is closed.
    const bool yaAbierto = adm->BuscarPorArchivo(ruta) != nullptr;
    if (CProyectoVba* item = adm->Abrir(ruta, FALSE)) {
      CServiciosVba* servicios = GetServiciosVba();
      const CString texto = servicios != nullptr ? servicios->GetTextoEstado() : CString();
      if (servicios != nullptr) {
        CString estado;
        estado.Format("Compilando \"%s\"... (%d/%d)", static_cast<const char*>(ruta), m_nHechos + 1,
                      m_nHechos + static_cast<int>(m_Cola.GetSize()));
        servicios->SetTextoEstado(estado);
      }
      if (adm->RegenerarYCompilar(item) == 0) m_Fallidos.Add(ruta);
      // A message box of the build lets the editor remove the project meanwhile: the item is
      // touched only while the manager still holds it.
      bool sigue = false;
      for (int i = 0; i < adm->GetCount() && !sigue; ++i) sigue = adm->GetItem(i) == item;
      if (!yaAbierto && sigue) item->SetCerrarEnIdle(1);
      if (servicios != nullptr) servicios->SetTextoEstado(texto);
    }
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
      m_Fallidos.RemoveAll();
      AfxMessageBox(texto, MB_OK);
    }
  }
}
