/*
 * Answers IDOK without opening a box, so a generic CException handler that reports errors stays
 * silent.
 */
#include "utilkit/questionexception.h"

IMPLEMENT_DYNAMIC(CQuestionException, CException)

BOOL CQuestionException::GetErrorText(CString& text) const {
  text.Empty();
  return FALSE;
}

int CQuestionException::ReportError(UINT, UINT) { return IDOK; }

void ThrowQuestionException(int code) { throw new CQuestionException(code); }
