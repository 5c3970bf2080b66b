// CDlgConexion: the login to the data server, dialog 130 "Conexión".
//
// Ejecutar reads the stored user (Acceso\Usuario) and password (Acceso\Password, kept only in
// protected form, profile/secret.h) and shows the dialog when Inicio\SolicitarUsuarioPassword is
// set, when no user is stored, or when a user is stored but the stored password does not open
// (a value that is not in protected form, or was protected for another user, counts as absent);
// otherwise it answers IDOK at once with the stored pair. "Conectar" (IDOK) stores the typed user
// and the typed password, protected, and closes; "Sin conexión" (IDCANCEL) stores nothing and the
// program runs without the data server. Both fields take at most 20 characters.
//
// Preguntar shows the dialog whatever the profile says, with the stored user and an empty password:
// the data-server client asks so when its server refused the session's pair on logging in again.
//
// The password is held only while the dialog runs and until the caller takes it: the data-server
// client moves it into guarded memory at once (profile/guarded_secret.h).
#pragma once

#include "base/cstring.h"
#include "ui/dialogs/dialog.h"
#include "ui/gdi/gdi.h"

class CDlgConexion : public CDialog {
  DECLARE_DYNAMIC(CDlgConexion)
public:
  static constexpr int kMaxCaracteres = 20;

  explicit CDlgConexion(CWnd* pParent = nullptr);
  ~CDlgConexion() override;

  // IDOK or IDCANCEL (see the top of this header).
  int Ejecutar();
  // IDOK or IDCANCEL: the dialog, always shown (see the top of this header).
  int Preguntar();

  const CString& GetUsuario() const { return m_strUsuario; }
  const CString& GetPassword() const { return m_strPassword; }
  // Forgets the password (the caller took it).
  void OlvidarPassword();

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnPaint() override;

  DECLARE_MESSAGE_MAP()

private:
  CString m_strPassword;
  CString m_strUsuario;
  CBitmap m_banner;  // 25205, drawn across the top
};
