// CDlgNuevoProyecto: the data of a new user project (dialog 25000, "Nuevo proyecto ..."): the
// project file's name, the code under which the project's item enters the catalog, and the
// output folder, proposed from the kind of project. The main frame keeps one such dialog, sets
// its fields and flags before each use, runs it (again while its own checks fail) and reads the
// results back; the project is then created from them (CProyectoVba::Crear).
//
//   CDlgNuevoProyecto dlg(this);
//   dlg.SetTipo(kTipoIndicador);
//   if (dlg.DoModal() == IDOK) proyecto->Crear(dlg.GetDirectorio() + dlg.GetArchivoVba(&archivo), dlg.GetCodigo(), ...);
//
// "&Aceptar" wants a file name and a code; a code is cleaned (leading characters dropped up to
// its first letter, then everything but the letters A-Z, a-z and the digits 0-9) and a cleaned
// code that differs from the typed one is proposed with a Yes/No question.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "ui/dialogs/dialog.h"

inline constexpr UINT IDD_NUEVO_PROYECTO = 25000;
inline constexpr UINT IDC_NUEVO_PROYECTO_ARCHIVO = 25302;
inline constexpr UINT IDC_NUEVO_PROYECTO_CODIGO = 25310;
inline constexpr UINT IDC_NUEVO_PROYECTO_DIRECTORIO = 25326;
inline constexpr UINT IDC_NUEVO_PROYECTO_EXAMINAR = 24544;

// The valid characters of a code as the dialog lists them.
extern const char* const kCaracteresValidosCodigo;

// A code cleaned as the dialog cleans it: "1abc" -> "abc", "12-34" -> "", "año" -> "ao".
CString LimpiarCodigoProyecto(const CString& codigo);

class CDlgNuevoProyecto : public CDialog {
public:
  explicit CDlgNuevoProyecto(CWnd* pParent = nullptr);

  void SetNombreArchivo(const CString& nombre) { m_strArchivo = nombre; }
  const CString& GetNombreArchivo() const { return m_strArchivo; }
  void SetCodigo(const CString& codigo) { m_strCodigo = codigo; }
  const CString& GetCodigo() const { return m_strCodigo; }
  void SetTipo(int tipo) { m_nTipo = tipo; }
  int GetTipo() const { return m_nTipo; }
  void SetCodigoEditable(int editable) { m_bCodigoEditable = editable; }
  void SetNombreEditable(int editable) { m_bNombreEditable = editable; }
  void SetSeccionesPdv(int secciones) { m_bSeccionesPdv = secciones; }
  int GetSeccionesPdv() const { return m_bSeccionesPdv; }
  void SetSobreescribir(int sobreescribir) { m_bSobreescribir = sobreescribir; }
  int GetSobreescribir() const { return m_bSobreescribir; }
  const CString& GetDirectorio() const { return m_strDirectorio; }

  // The extensions of the user project and visual design documents (".vba" and ".flw" unless
  // the application sets those of its document templates).
  void SetExtensiones(const CString& vba, const CString& flujo) {
    m_strExtensionVba = vba;
    m_strExtensionFlujo = flujo;
  }
  // The file name with the document extension appended, unless the name already holds it
  // (compared without regard to case). Also written to *archivo when given.
  CString GetArchivoVba(CString* archivo = nullptr) const;
  CString GetArchivoFlujo(CString* archivo = nullptr) const;

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnDirectorio();
  DECLARE_MESSAGE_MAP()

private:
  int m_bCodigoEditable = 1;
  int m_bNombreEditable = 1;
  int m_nTipo = -1;
  int m_bSeccionesPdv = 0;
  int m_bSobreescribir = 0;
  CString m_strArchivo = "Proyecto1";
  CString m_strCodigo;
  CString m_strDirectorio;
  CString m_strExtensionVba = ".vba";
  CString m_strExtensionFlujo = ".flw";
};
