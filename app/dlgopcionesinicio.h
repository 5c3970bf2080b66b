// CDlgOpcionesInicio: "Opciones de inicio...", dialog 25003, the start options of the profile.
//
// Ejecutar reads every key the dialog edits (with the profile's defaults, perfil.h) and runs it.
// The days field is enabled only while "Número de días a cargar..." is checked, the template
// field and its "..." button only while "Usar esta plantilla al abrir gráficos" is. "..." asks for
// a ".lpl" file in <dir>/Documentos/Plantillas/. Confirming takes the values (the days must lie
// between 1 and 2147483647, else the field's message shows and nothing is written), writes the
// keys in a fixed order (the template path into both Inicio\NombrePlantilla and
// Inicio\NombrePlantillaPuntual) and sends "RegMsg_ChangeProgramOption" to every window below
// the main frame, at every level. Cancel writes nothing.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "ui/dialogs/dialog.h"

class CDlgOpcionesInicio : public CDialog {
  DECLARE_DYNAMIC(CDlgOpcionesInicio)
public:
  explicit CDlgOpcionesInicio(CWnd* pParent = nullptr);
  ~CDlgOpcionesInicio() override;

  // Reads the profile into the dialog's values and runs it: IDOK or IDCANCEL.
  int Ejecutar();

  // The values, in exchange order.
  BOOL m_bAbrirUltimoWorkspace = TRUE;
  BOOL m_bSolicitarUsuarioPassword = TRUE;
  BOOL m_bCargarServidor = TRUE;
  BOOL m_bVerificarIntegridadVba = TRUE;
  BOOL m_bCargarMenuFlotante = FALSE;
  CString m_strOperaciones;
  BOOL m_bLimitarDias = TRUE;
  long m_nDias = 30;
  BOOL m_bPreguntarCerrar = TRUE;
  BOOL m_bUsarPlantilla = FALSE;
  CString m_strPlantilla;
  BOOL m_bBeepNoticias = FALSE;
  BOOL m_bVelas = FALSE;
  BOOL m_bAutoUpdate = FALSE;
  CString m_strUpdateURL;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnLimitarDias();
  void OnUsarPlantilla();
  void OnElegirPlantilla();

  DECLARE_MESSAGE_MAP()

private:
  // Enables the days field and the template field with its button by their checks.
  void Habilitar();
};
