// The question exception: thrown when the user's answer to a question ends an operation (for
// instance the refusal to name an untitled workspace while a chart of it is being saved). The
// user has already been told, so it has no message and ReportError shows nothing; the catcher ends
// the operation quietly. Thrown by pointer, like the rest of the CException family:
//
//     try { ... } catch (CQuestionException* e) { int code = e->m_nCode; e->Delete(); ... }
#pragma once

#include "base/exceptions.h"

class CQuestionException : public CException {
  DECLARE_DYNAMIC(CQuestionException)
 public:
  explicit CQuestionException(int code = 0, BOOL bAutoDelete = TRUE) : CException(bAutoDelete), m_nCode(code) {}

  BOOL GetErrorText(CString& text) const override;
  int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) override;

  int m_nCode;  // what the thrower says about the question (1: the workspace was not named)
};

[[noreturn]] void ThrowQuestionException(int code);
