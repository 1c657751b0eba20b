#pragma once
// Zestrel's own texts. They are numbered apart from the main program's: the
// table holds each language at its own offset (English 0, French 1000,
// Spanish 2000, Italian 3000), and the companion's LanguageOffset is never
// set, so it shows its English texts.

#include "common/StringTable.h"

namespace quorvane::companion {

inline constexpr int kCompanionLanguageStep = 1000;

// Zestrel's table in its four languages, LanguageOffset 0.
StringTable CompanionStrings();

enum CompanionText : int {
  kTextCaption = 101,
  kTextInactive = 102,
  kTextActive = 103,
  kTextEmailsFrame = 104,
  kTextMailSubject = 105,
  kTextCommunications = 106,
  kTextSetupTab = 107,
  kTextLogTab = 108,
  kTextEmailsTab = 109,
  kTextBaudRate = 110,
  kTextReceiveString = 111,
  kTextCommDelay = 112,
  kTextFileName = 113,
  kTextComPort = 114,
  kTextSmsString = 115,
  kTextSmsDelay = 116,
  kTextEnableDtr = 117,
  kTextUnits = 118,
  kTextUnitsUs = 119,
  kTextUnitsMetric = 120,
  kTextSerialNumberCaption = 121,
  kTextProjectCaption = 122,
  kTextStartingDownload = 123,
  kTextDataOverwritten = 124,
  kTextDownloadFailed = 125,
  kTextSavingEvent = 126,
  kTextProperties = 127,
  kTextEvent = 128,
  kTextDate = 129,
  kTextTime = 130,
  kTextAcoustic = 131,
  kTextRadial = 132,
  kTextVertical = 133,
  kTextTransverse = 134,
  kTextVectorSum = 135,
  kTextSampleRate = 136,
  kTextDuration = 137,
  kTextPreTrigger = 138,
  kTextAcousticTrigger = 139,
  kTextSeismicTrigger = 140,
  kTextBattery = 141,
  kTextSerialNumber = 142,
  kTextEmailsReady = 143,
  kTextReceivingData = 144,
  kTextFirstEvent = 145,
  kTextLastEvent = 146,
  kTextDownloading = 147,
  kTextDataFolderCaption = 148,
  kTextSmsFolderCaption = 149,
  kTextUseBinary = 150,
  kTextSaveSms = 151,
  kTextSendSms = 152,
  kTextSaveEmail = 153,
  kTextAttemptingDownloadMode = 154,
  kTextSmsPhone = 155,
  kTextEmail1 = 156,
  kTextEmail2 = 157,
  kTextEmail3 = 158,
  kTextAdd = 159,
  kTextUpdate = 160,
  kTextDelete = 161,
  kTextBrowse = 162,
  kTextRemove = 163,
  kTextReview = 164,
  kTextClose = 165,
  kTextHelp = 166,
  kTextRecipients = 167,
  kTextMessage = 168,
  kTextAttachments = 169,
  kTextRecordCaption = 170,
  kTextSerialRequired = 171,
  kTextAddressRequired = 172,
  kTextPhoneRequired = 173,
  kTextCannotDeleteDefault = 174,
  kTextErrorCreatingDatabase = 175,
  kTextEmailsLeftQuestion = 176,
  kTextSerialNotWhole = 177,
  kTextPhoneCharacters = 178,
  kTextAddressCharacters = 179,
  kTextFileNamePlain = 180,
  kTextPortNotOpened = 181,
  kTextDeadLine = 182,
  kTextHeaderUnreadable = 183,
  kTextSavedUnderNewName = 184,
  kTextSmsFileFailed = 185,
  kTextCallError = 186,
  kTextAlreadySaved = 187,
  kTextCompanyLine = 188,
  kTextTriggerNotNumber = 189,
  kTextDataFolderRequired = 190,
  kTextSerialTaken = 191,
  kTextTooLong = 192,
  kTextSmsPhoneUnsafe = 193,
  kTextPortPermission = 194,  // %1 the device, %2 its group
  kTextPortInUse = 195,       // %1 the device
  kTextNoBrowser = 196,       // %1 the help page, %2 why
  kTextRecordCut = 197,       // %1 the event, %2 the bytes that arrived, %3 the record's bytes
  kTextRecordLineLost = 198,  // the same
  kTextRecordOfOther = 199,   // %1 the event, %2 the record the reply held
  kTextRecordsInOne = 200,    // %1 the event
  kTextLineGone = 201,        // %1 the device
  kTextRecordShort = 202,     // %1 the event
  kTextRecordNoHeader = 203,  // %1 the event
  kTextRecordOfOtherUnit = 204,  // %1 the event, %2 the unit that recorded it, %3 the unit that called
  kTextRecordHeadingsCut = 205,  // %1 the event
  kTextRecordLastLineCut = 206,  // %1 the event
  kTextDeleteRecordQuestion = 207,  // %1 the serial number
  // The serial line's own text for a device that went away during a call
  // (%1 the device), in the companion's words.
  kTextDeviceGone = 4562,
};

}  // namespace quorvane::companion
