// The hardware-access contract shared with the plug-in libQuenlor.so.
//
// The plug-in is compiled elsewhere and called through this class's table of
// virtual functions: the order of the operations, their result and parameter
// types and their const qualification are binding, and so is the memory layout
// of every record below. Change nothing here without changing the plug-in.
#ifndef INTERFACES_H
#define INTERFACES_H

#include <QtPlugin>
#include <QString>
#include <QByteArray>
#include <cstdint>

#include "contract/hwinf_identifier.h"

class QObject;

typedef uint8_t UCHAR;
typedef uint16_t UINT;

// Part of the plug-in's download job; the contract only passes pointers to it.
class DownloadThread;

// Records crossing the interface by pointer. No packing: every field lies at its
// natural alignment. The layout the plug-in expects is listed, field by field,
// in contract/hwinf_records.txt, and the build checks these records against it.

struct Trtc_DateTime
{
    uint8_t rtc_hour;
    uint8_t rtc_min;
    uint8_t rtc_sec;
    uint8_t rtc_dayOfMonth;
    uint8_t rtc_month;
    uint8_t rtc_year;
    uint8_t rtc_dayOfWeek;
};

struct T_extTime
{
    uint8_t Hours;
    uint8_t Min;
    uint8_t Sec;
    uint8_t Year;
    uint8_t Month;
    uint8_t Day;
    uint8_t DOW;
    uint8_t res1;
    uint16_t MinOfDay;
    uint16_t res2;
    uint32_t SecOfDay;
    uint8_t isLeapYear;
    uint8_t nxtLeapYear;
    uint8_t lastLeapYear;
    uint8_t hoursOfThisWeek;
    uint16_t minutesOfThisWeek;
    uint16_t hoursOfThisMonth;
    uint16_t daysOfThisYear;
    uint16_t GetHoursOfYear;
    uint16_t res3;
    uint32_t GetMinutesOfYear;
    uint8_t getWakeIntvSec;
    uint8_t res4;
    uint16_t res5;
    uint32_t MinutesOfMillenium;
};

struct Tprn_hw_state
{
    bool powerRdBk;
    bool rsSwOk;
    bool rsDrvOk;
    bool ReadyLine;
    bool inIdle;
    bool paperNearEnd;
    bool noPaper;
    bool ErrorTemp;
    bool HeadOpen;
    bool cutterJam;
    bool noResponse;
    bool badResponse;
};

struct Tprn_currentSettings
{
    uint8_t currFont;
    uint8_t currSize;
    uint8_t currHeigth;
    uint8_t currWidth;
    bool nowBold;
    bool nowInvers;
    bool nowUnderlined;
    uint8_t currDensity;
    uint8_t currSpeed;
    bool nowAligned;
};

struct T_emp
{
    uint8_t shaft;
    uint16_t countryCode;
    uint8_t scale;
    uint8_t decimals;
    uint8_t coinValues[16];
    uint16_t routing;
    uint8_t gotSetup;
    uint16_t coinAccept;
    uint8_t tokenChannel;
    uint16_t denomination[16];
    uint8_t state;
    uint8_t pollingRunning;
    uint8_t paymentRunning;
};

struct T_changer
{
    uint8_t setup;
    uint8_t state;
    uint8_t level;
    uint16_t countryCode;
    uint8_t scale;
    uint8_t decimals;
    uint8_t coinSetup[16];
    uint16_t intendedAcceptance;
    uint8_t tokenChannel;
    uint8_t pollingRunning;
    uint8_t paymentRunning;
    uint16_t denomination[16];
    uint16_t availableTubes;
};

struct T_chg_Tub
{
    uint8_t tubeLevel[8];
    uint8_t tubeFull[8];
    uint16_t tubeValues[8];
    uint16_t tubeFilled[8];
    uint16_t tubeDispens[8];
};

struct T_bna
{
    uint8_t setup;
    uint8_t FeatureLevel;
    uint16_t countryCode;
    uint16_t scalingFactor;
    uint8_t decimalPlace;
    uint8_t pad1;
    uint16_t stackerCap;
    uint16_t billSecureLevel;
    uint8_t hasEscrow;
    uint8_t accBillTypes[16];
    uint16_t currentStackerLevel;
    uint16_t intendedAccept;
    uint16_t pad2;
    uint16_t billDenomination[16];
};

struct T_vaultRecord
{
    char startbuffer[4];
    uint16_t AccountingNumber;
    uint16_t CUNU;
    uint16_t MANU;
    uint16_t resint1;
    char label1buffer[4];
    uint8_t year;
    uint8_t month;
    uint8_t dom;
    uint8_t hour;
    uint8_t min;
    uint8_t sec;
    uint8_t DoW;
    uint8_t reschar3;
    char label2buffer[4];
    uint32_t AbsIncome1;
    uint32_t AbsReserve;
    uint32_t AbsNrOfCuts;
    char label3buffer[4];
    uint32_t VKcoinsInserted[16];
    uint32_t VKcoinsReturned[6];
    uint16_t ServCoinsInserted[16];
    uint16_t ServCoinsReturned[6];
    uint16_t resint3;
    uint16_t resint4;
    uint16_t currentTubeContent[6];
    uint16_t resint5;
    uint16_t resint6;
    char label4buffer[4];
    uint16_t coinsInVault[16];
    uint16_t billsInStacker[8];
    char label5buffer[4];
    uint16_t coinDenomination[16];
    uint16_t billDenom[8];
    uint16_t tubeDenom[6];
    uint16_t exchangeRate;
    uint16_t resint9;
    uint32_t cutsSinceCBchange;
    uint32_t CBcontent_cent;
    uint32_t CBnrofCoins;
    char endofblock[4];
    uint16_t CRC16;
    uint16_t resint11;
    char endofRecord[4];
};

struct T_moduleCondition
{
    uint8_t ram;
    uint8_t intEe;
    uint8_t extEe;
    uint8_t rtc;
    uint8_t boardHw;
    uint8_t printer;
    uint8_t modem;
    uint8_t signal;
    uint8_t regist;
    uint8_t mdbBus;
    uint8_t coinChecker;
    uint8_t coinEscrow;
    uint8_t mifareReader;
    uint8_t creditTerm;
    uint8_t coinReject;
    uint8_t coinSafe;
    uint8_t billSafe;
    uint8_t voltage;
    uint8_t temper;
    uint8_t poweronTest;
    uint8_t doorState;
    uint8_t doorWasOpened;
    uint8_t changer;
    uint8_t coinBlocker;
    uint8_t billReader;
    uint8_t ResetReason;
    uint8_t allModulesChecked;
    uint8_t alarmState;
    uint8_t res11;
    uint8_t res12;
    uint8_t res13;
};

struct T_dynamicCondition
{
    char allDoorsDebounced;
    char openedAuthorized;
    uint8_t CBinDebounced;
    char upperDoor;
    char middleDoor;
    char lowerDoor;
    char reserve;
    char billBox;
    char modeAbrech;
    char onAlarm;
    char nowCardTest;
    char nowPayment;
    char lastMifCardType;
    uint8_t lastSDoorState;
    uint8_t lastVDoorState;
    uint8_t lastCBstate;
    char paymentInProgress;
    char res1;
    uint16_t U_Batt;
    uint16_t Temperatur;
    uint16_t nrCoinsInBox;
    uint32_t amountInBox;
    uint32_t totalTransVolume;
    uint32_t totalNrOfVends;
    char jsonValid_config;
    char jsonValid_device;
    char jsonValid_cash;
    char jsonValid_print;
    char jsonValid_serial;
    char jsonValid_time;
    char lastFileType;
    uint8_t MifCardHolder[8];
    uint8_t resultOfLastTemplPrint;
    uint8_t lastPrinterStatus;
    uint8_t startupTestIsRunning;
};

struct T_devices
{
    UCHAR kindOfPrinter;
    UCHAR kindOfCoinChecker;
    UCHAR kindOfMifareReader;
    UCHAR solarPower;
    UCHAR kindOfModem;
    UCHAR kindOfCreditcard;
    UCHAR CoinEscrow;
    UCHAR CoinRejectUnit;
    UCHAR CoinShutter;
    UCHAR BillAcceptor;
    UCHAR usevaultLock;
    UCHAR autoAlarm;
    UCHAR autoOpen;
    UCHAR printAccReceipt;
    UCHAR printDoorReceipt;
    UCHAR printTokenTicket;
    UINT VaultFullWarnLevel;
    UINT VaultFullErrorLevel;
    UINT BattEmptyWarnLevel;
    UINT BattEmptyErrorLevel;
};

// The operations in table order, as listed in contract/hwinf_operations.txt;
// the tests check every one's place and signature against the list.
class hwinf
{
public:
    virtual ~hwinf() {}

    virtual bool dc_openSerial(int BaudNr, QString BaudStr, QString ComName, uint8_t connect) const = 0;
    virtual void dc_closeSerial() const = 0;
    virtual bool dc_isPortOpen() const = 0;
    virtual void dc_autoRequest(bool on) const = 0;
    virtual void dc_requTestResponse() const = 0;
    virtual bool dc_readAnswTestResponse() const = 0;
    virtual uint8_t dc_isRequestDone() const = 0;
    virtual uint16_t dc_getCompletePayLoad(uint16_t, uint8_t*) const = 0;
    virtual void dc_setWakeFrequency(uint8_t) const = 0;
    virtual void dc_OrderToReset() const = 0;
    virtual QString dc_getSerialState() const = 0;
    virtual void dc_clrSerialStateText() const = 0;
    virtual void bl_sendDataDirectly(uint8_t, uint8_t*) const = 0;
    virtual uint8_t getRawRecLength() const = 0;
    virtual uint8_t getRawReceivedData(uint8_t*) const = 0;
    virtual QString dc_getSerialParams() const = 0;
    virtual QString dc_getHWversion() const = 0;
    virtual QString dc_getSWversion() const = 0;
    virtual QString dc_getState() const = 0;
    virtual uint8_t rtc_getDateTime(Trtc_DateTime*) const = 0;
    virtual uint8_t rtc_setDateTime() const = 0;
    virtual void rtc_getTime(uint8_t*, uint8_t*, uint8_t*) const = 0;
    virtual void rtc_getDate(uint8_t*, uint8_t*, uint8_t*) const = 0;
    virtual uint8_t rtc_getToday(uint8_t*, uint16_t*, uint32_t*) const = 0;
    virtual bool rtc_isLeapYear(uint8_t*, uint8_t*) const = 0;
    virtual bool rtc_isLeapYear() const = 0;
    virtual void rtc_getWeek(uint8_t*, uint8_t*, uint16_t*) const = 0;
    virtual void rtc_getMonth(uint8_t*, uint16_t*, uint16_t*) const = 0;
    virtual void rtc_getYear(uint16_t*, uint16_t*, uint32_t*) const = 0;
    virtual QString rtc_getTimStr() const = 0;
    virtual QString rtc_getDatStr() const = 0;
    virtual QString rtc_getTimDatStr() const = 0;
    virtual void dc_getUID8byte(uint8_t*) const = 0;
    virtual QString dc_getUIDstr() const = 0;
    virtual uint64_t dc_getUIDnumber() const = 0;
    virtual uint32_t dc_getTemperature() const = 0;
    virtual QString dc_getTemperaturStr() const = 0;
    virtual uint32_t dc_getVoltage() const = 0;
    virtual QString dc_getVoltagStr() const = 0;
    virtual bool dc_mainFuseIsOk() const = 0;
    virtual uint8_t lock_switchUpperLock(uint8_t) const = 0;
    virtual uint8_t lock_switchLowerLock(uint8_t) const = 0;
    virtual void lock_switchVaultDoor() const = 0;
    virtual void coin_switchRejectMotor(uint8_t) const = 0;
    virtual void coin_rejectCoins() const = 0;
    virtual void led_switchLedService(uint8_t) const = 0;
    virtual void led_switchLedPaper(uint8_t, uint8_t, uint8_t) const = 0;
    virtual void led_switchLedPinPad(uint8_t, uint8_t, uint8_t) const = 0;
    virtual void led_switchLedStart(uint8_t, uint8_t, uint8_t) const = 0;
    virtual void led_switchLedCoinbassin(uint8_t, uint8_t, uint8_t) const = 0;
    virtual void fan_switchFan(bool) const = 0;
    virtual void alarm_switchSiren(bool) const = 0;
    virtual void bar_OpenBarrier(bool) const = 0;
    virtual void wox_switchWake(bool) const = 0;
    virtual void aux_power(bool) const = 0;
    virtual void aux_setUsage(uint8_t) const = 0;
    virtual void aux_setOutputs(uint8_t) const = 0;
    virtual void lock_switchContactPower(bool) const = 0;
    virtual void prn_switchPower(bool) const = 0;
    virtual void mif_readerOn(bool) const = 0;
    virtual void mif_creatJovCard(uint8_t) const = 0;
    virtual void mod_switchPower(bool) const = 0;
    virtual void mod_switchWake(bool) const = 0;
    virtual void mdb_switchPower(bool) const = 0;
    virtual void mdb_switchWake(bool) const = 0;
    virtual void credit_switchPower(bool) const = 0;
    virtual void credit_switchWake(bool) const = 0;
    virtual void shut_move(bool) const = 0;
    virtual void esc_moveFlaps(uint8_t) const = 0;
    virtual uint8_t door_getSwitches() const = 0;
    virtual bool door_isUpperDoorOpen() const = 0;
    virtual bool door_isLowerDoorOpen() const = 0;
    virtual bool vault_isVaultDoorOpen() const = 0;
    virtual uint8_t vault_getSwitches() const = 0;
    virtual bool vault_isCoinVaultIn() const = 0;
    virtual bool vault_isBillVaultIn() const = 0;
    virtual uint8_t door_getLocks() const = 0;
    virtual bool door_upperDoorIsLocked() const = 0;
    virtual bool door_upperDoorIsUnlocked() const = 0;
    virtual bool door_lowerDoorIsLocked() const = 0;
    virtual bool door_lowerDoorIsUnlocked() const = 0;
    virtual bool bar_optoIn1isOn() const = 0;
    virtual bool bar_optoIn2isOn() const = 0;
    virtual uint8_t aux_getAuxInputs() const = 0;
    virtual bool wox_WakeINisActive() const = 0;
    virtual bool mdb_WakeINisActive() const = 0;
    virtual bool prn_readyINisActive() const = 0;
    virtual bool coid_isAttached() const = 0;
    virtual bool coin_escrowIsOpen() const = 0;
    virtual bool mif_cardIsAttached() const = 0;
    virtual bool door_isContactPowerOn() const = 0;
    virtual bool mif_isMifarePowerOn() const = 0;
    virtual bool mdb_testIsmdbTxDon() const = 0;
    virtual bool aux_isAuxPowerOn() const = 0;
    virtual bool mod_isGsmPowerOn() const = 0;
    virtual bool cred_isCreditPowerOn() const = 0;
    virtual bool prn_isPrinterPowerOn() const = 0;
    virtual uint8_t prn_PrnFuseIsOk() const = 0;
    virtual bool mdb_isMdbPowerOn() const = 0;
    virtual bool cash_getRejectMotorHomePos() const = 0;
    virtual uint8_t cash_getLowPaperSensor() const = 0;
    virtual void request_DC2serialConfig() const = 0;
    virtual void request_DC2_HWversion() const = 0;
    virtual void request_DC2_SWversion() const = 0;
    virtual void request_DC2_condition() const = 0;
    virtual void request_DC2_UID() const = 0;
    virtual void request_DC2_TimeAndDate() const = 0;
    virtual void request_DC2_analogues() const = 0;
    virtual void request_DC2_digitalInputs() const = 0;
    virtual void request_DC2_digitalOutputs() const = 0;
    virtual void request_PrinterHwState() const = 0;
    virtual void request_PrinterCurrentFonts() const = 0;
    virtual void request_PrinterStateComplete() const = 0;
    virtual void request_MifareReaderState() const = 0;
    virtual void request_MifareCardType() const = 0;
    virtual void request_MifareJovType() const = 0;
    virtual void request_MifareID() const = 0;
    virtual void request_MifareData(uint8_t) const = 0;
    virtual void request_MDB_Status() const = 0;
    virtual void request_MDB_lastResponse() const = 0;
    virtual void request_EMP_allParameters() const = 0;
    virtual void request_EMP_lastCoin() const = 0;
    virtual bool test_getDO_mdbRXtst() const = 0;
    virtual uint8_t lock_getDO_motors() const = 0;
    virtual uint8_t test_serialState() const = 0;
    virtual bool test_serialIsOn() const = 0;
    virtual bool test_serialMux1isSetToPrinter() const = 0;
    virtual bool test_serialMux1isSetToModem() const = 0;
    virtual bool test_serialMux2isSetToCredit() const = 0;
    virtual bool test_serialMux2isSetToMifare() const = 0;
    virtual bool led_coinIsOn() const = 0;
    virtual bool led_frontIsOn() const = 0;
    virtual bool led_ticketIsOn() const = 0;
    virtual bool led_pinIsOn() const = 0;
    virtual bool led_StartIsOn() const = 0;
    virtual bool led_insideIsOn() const = 0;
    virtual bool fan_isOn() const = 0;
    virtual bool siren_isOn() const = 0;
    virtual bool bar_relayIsOn() const = 0;
    virtual bool wox_WakeOutIsOn() const = 0;
    virtual bool aux_powerIsOn() const = 0;
    virtual bool coin_shutterIsOpen() const = 0;
    virtual bool coin_shutterTestOutput() const = 0;
    virtual uint8_t coin_escrowFlapOpened() const = 0;
    virtual void sendDeviceSettings(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) const = 0;
    virtual void request_ReadbackDeviceSettings() const = 0;
    virtual void readback_DeviceSettings(uint8_t*, uint8_t*) const = 0;
    virtual void sendMachineID(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, char*) const = 0;
    virtual void request_ReadbackMachineID() const = 0;
    virtual void readback_machineIDdata(uint8_t*, uint8_t*) const = 0;
    virtual uint8_t lock_openUpperDoor() const = 0;
    virtual uint8_t lock_closeUpperDoor() const = 0;
    virtual uint8_t lock_openLowerDoor() const = 0;
    virtual uint8_t lock_closeLowerDoor() const = 0;
    virtual void shut_openOnce() const = 0;
    virtual void shut_openForCoin(bool) const = 0;
    virtual void shut_sendOpeningTime(uint16_t) const = 0;
    virtual void esc_takeMoney() const = 0;
    virtual void esc_returnMoney() const = 0;
    virtual uint8_t mif_returnReaderStateAndCardType(uint8_t*, uint8_t) const = 0;
    virtual bool mif_readerIsOK() const = 0;
    virtual bool mif_cardAttached() const = 0;
    virtual uint8_t mif_readResult() const = 0;
    virtual QString mif_cardUID() const = 0;
    virtual uint8_t mif_getCardDataDec(uint8_t, uint8_t*, uint8_t) const = 0;
    virtual QString mif_getCardDataStr(uint8_t) const = 0;
    virtual uint8_t prn_getHwState(Tprn_hw_state*) const = 0;
    virtual bool prn_isUpAndReady() const = 0;
    virtual void prn_getCurrentFontSetting(Tprn_currentSettings*) const = 0;
    virtual void prn_sendText(QByteArray*) const = 0;
    virtual void prn_sendPrnSysCmd(uint8_t, uint8_t, uint32_t) const = 0;
    virtual void prn_sendPrnEscCmd(uint8_t, uint8_t, uint8_t, uint8_t) const = 0;
    virtual void prn_sendPrnSetup(uint16_t, uint8_t, uint8_t, uint8_t) const = 0;
    virtual void prn_movePaper(uint8_t, uint8_t) const = 0;
    virtual void prn_setFonts(uint8_t, uint8_t, uint8_t, uint8_t) const = 0;
    virtual void prn_setLetters(uint8_t, uint8_t, uint8_t) const = 0;
    virtual void prn_cut(uint8_t) const = 0;
    virtual void prn_newLine(uint8_t) const = 0;
    virtual void prn_printCompleteFontTable() const = 0;
    virtual void prn_printBarcode(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t*) const = 0;
    virtual void prn_sendQRdata(QByteArray*) const = 0;
    virtual void prn_printQRcode() const = 0;
    virtual void prn_printLogo(uint8_t, uint8_t) const = 0;
    virtual void mdb_sendBusReset() const = 0;
    virtual void mdb_sendCommand(uint8_t, uint8_t) const = 0;
    virtual void mdb_sendMessage(uint8_t, uint8_t, uint8_t, uint8_t*) const = 0;
    virtual bool mdb_busIsReadyToWork() const = 0;
    virtual bool mdb_deviceVoltageOK() const = 0;
    virtual bool mdb_busVoltageOk() const = 0;
    virtual uint8_t mdb_getLastDeviceResponse(uint8_t*, uint8_t*, uint8_t*, uint8_t*) const = 0;
    virtual void emp_sendSettings(uint16_t, uint8_t, uint16_t*) const = 0;
    virtual void emp_pollingOnOff(uint8_t) const = 0;
    virtual void emp_startCoinAcceptance() const = 0;
    virtual void emp_stopCoinAcceptance() const = 0;
    virtual void emp_getAllParameters(T_emp*) const = 0;
    virtual uint8_t emp_chkIfCoinInserted() const = 0;
    virtual void emp_getNewCoinRecord(uint8_t*, uint8_t*, uint8_t*, uint16_t*) const = 0;
    virtual uint8_t emp_giveLastCoin(uint16_t*, uint8_t*) const = 0;
    virtual uint8_t emp_returnLastCoin(uint16_t*, uint8_t*) const = 0;
    virtual QString dc_getTxt4RsDiagWin() const = 0;
    virtual void dc_clrTxt4RsDiagWin() const = 0;
    virtual QString dc_get2ndTxt4RsDiagWin() const = 0;
    virtual void dc_clr2ndTxt4RsDiagWin() const = 0;
    virtual QString dc_getTxt4HsStateLine() const = 0;
    virtual void dc_clrTxt4HsStateLine() const = 0;
    virtual QString dc_getTxt4masterStateLine() const = 0;
    virtual void dc_clrTxt4masterStateLine() const = 0;
    virtual QString dc_getTxt4resultStateLine() const = 0;
    virtual void dc_clrTxt4resultStateLine() const = 0;
    virtual QString dc_getdataStateLine() const = 0;
    virtual void dc_clrTxt4dataStateLine() const = 0;
    virtual QString dc_getdatifLine() const = 0;
    virtual void dc_clrTxt4datifLine() const = 0;
    virtual void bl_iniChain() const = 0;
    virtual bool bl_importBinFile(QByteArray, uint32_t, char) const = 0;
    virtual uint8_t bl_activatBootloader(uint8_t*) const = 0;
    virtual uint8_t bl_startChain() const = 0;
    virtual uint8_t bl_readBLversion(uint8_t*) const = 0;
    virtual uint8_t bl_readFWversion(uint8_t*) const = 0;
    virtual uint8_t bl_prepareDC_BLcmd(uint8_t, uint8_t, uint8_t*, uint8_t*) const = 0;
    virtual uint8_t bl_exitBL(uint8_t*) const = 0;
    virtual void led_switchLedIllumination(uint8_t) const = 0;
    virtual void bl_rebootDC() const = 0;
    virtual void bl_startBL() const = 0;
    virtual void bl_checkBL() const = 0;
    virtual bool bl_isUp() const = 0;
    virtual void bl_sendAddress(uint16_t) const = 0;
    virtual uint8_t bl_wasSendingAddOK() const = 0;
    virtual void bl_openBinary() const = 0;
    virtual void bl_sendDataBlock(uint8_t, uint8_t*) const = 0;
    virtual void bl_sendLastBlock() const = 0;
    virtual uint8_t bl_wasSendingDataOK() const = 0;
    virtual void bl_stopBL() const = 0;
    virtual bool rtc_setTimeDateDirect(Trtc_DateTime*) const = 0;
    virtual bool rtc_getExtendedTime(uint8_t*, uint8_t*) const = 0;
    virtual bool rtc_getExtendedTime(T_extTime*) const = 0;
    virtual bool sys_runCompleteTest() const = 0;
    virtual bool sys_ready4sending() const = 0;
    virtual bool sys_sendJsonFileToDc(uint8_t, uint8_t, uint8_t*) const = 0;
    virtual bool prn_sendDynamicPrnValues(uint8_t*) const = 0;
    virtual bool prn_printTemplate(uint8_t) const = 0;
    virtual void log_getHoldAccountNumbers(uint8_t*, uint16_t*) const = 0;
    virtual bool log_selectVaultRecord(uint16_t) const = 0;
    virtual bool log_chkIfVaultRecordAvailable() const = 0;
    virtual bool log_getVaultRecord(T_vaultRecord*) const = 0;
    virtual bool prn_printAccountReceipt() const = 0;
    virtual bool prn_printTestTicket() const = 0;
    virtual bool cash_startPayment(uint32_t) const = 0;
    virtual uint8_t cash_paymentProcessing() const = 0;
    virtual uint32_t getInsertedAmount() const = 0;
    virtual uint16_t getLastInsertedCoin() const = 0;
    virtual bool getAllInsertedCoins(uint16_t*, uint16_t*) const = 0;
    virtual bool cash_cancelPayment() const = 0;
    virtual bool cash_stopPayment() const = 0;
    virtual bool vend_success() const = 0;
    virtual bool vend_failed() const = 0;
    virtual uint8_t mif_getCardType(QString*) const = 0;
    virtual uint64_t sys_getWakeSource() const = 0;
    virtual uint8_t sys_getWakeReason() const = 0;
    virtual void sys_getDeviceConditions(uint8_t*, uint8_t*) const = 0;
    virtual void sys_getDeviceConditions(T_moduleCondition*) const = 0;
    virtual void sys_getDynMachineConditions(uint8_t*, uint8_t*) const = 0;
    virtual void sys_getDynMachineConditions(T_dynamicCondition*) const = 0;
    virtual uint32_t cash_getAmountInVault() const = 0;
    virtual uint16_t cash_getNrCoinsInVault() const = 0;
    virtual uint8_t prn_getPrintResult() const = 0;
    virtual uint8_t prn_getCurrentPrinterState() const = 0;
    virtual void sys_sendDeviceParameter(T_devices*) const = 0;
    virtual void sys_restoreDeviceParameter(T_devices*) const = 0;
    virtual bool sys_areDCdataValid() const = 0;
    virtual bool sys_sendingTest() const = 0;
    virtual void prn_requestCurrentDynData() const = 0;
    virtual bool prn_getCurrentDynamicPrnValuesFromDC(uint8_t*) const = 0;
    virtual bool prn_dynDataAreEqual(uint8_t*) const = 0;
    virtual bool prn_printKombiticket(uint8_t) const = 0;
    virtual void lock_triggerUpperSolenoid() const = 0;
    virtual void lock_triggerLowerSolenoid() const = 0;
    virtual bool doors_supervise() const = 0;
    virtual bool dc_isAutoRequestOn() const = 0;
    virtual uint16_t log_getLatestAccountNumber() const = 0;
    virtual uint8_t log_getAvailableVaultBlocks() const = 0;
    virtual uint8_t log_getAnswerToLastSlaveRequest() const = 0;
    virtual void log_startSupervision() const = 0;
    virtual uint8_t log_getAnswerToLastCmdBatch() const = 0;
    virtual bool log_getVaultData(uint8_t*) const = 0;
    virtual bool prn_printOneAccountReceipt(uint16_t) const = 0;
    virtual bool prn_printAllAvailAccountReceipts() const = 0;
    virtual bool log_verifyVaultRecordByCrc() const = 0;
    virtual uint16_t log_DC_getNextAccountNumber() const = 0;
    virtual void log_DC_setNextAccountNumber(uint16_t) const = 0;
    virtual void log_DC_deleteAllVaultrecordsInDc() const = 0;
    virtual void log_DC_deleteAllTotalCounters() const = 0;
    virtual void dc_setNewCustomerNumber(uint16_t) const = 0;
    virtual void dc_setNewMachineNumber(uint16_t) const = 0;
    virtual void dc_setNewBorough(uint16_t) const = 0;
    virtual void dc_setNewZone(uint16_t) const = 0;
    virtual QString mif_getReaderType() const = 0;
    virtual void mif_getCardSize(uint8_t*, uint8_t*) const = 0;
    virtual char mif_getJovCardData(uint8_t*, uint8_t) const = 0;
    virtual bool mif_isValidJovCard() const = 0;
    virtual uint32_t mif_getJovCardCuNu() const = 0;
    virtual uint8_t mif_getJovCardTyp() const = 0;
    virtual QString mif_getJovCardPerso() const = 0;
    virtual void mif_getJovCardExpire(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*) const = 0;
    virtual bool bl_completeStart() const = 0;
    virtual bool bl_storeFirmware(QString) const = 0;
    virtual uint16_t bl_getNrOfFirmwareBlocks() const = 0;
    virtual bool bl_blockAutoLoad(uint16_t) const = 0;
    virtual int8_t bl_blockAutoResponse() const = 0;
    virtual void sys_requestJsonVersions(uint8_t) const = 0;
    virtual void sys_getJsonVersions(uint8_t, char*) const = 0;
    virtual void changer_returnCoins(uint32_t) const = 0;
    virtual void changer_requestChangeResult() const = 0;
    virtual uint8_t changer_getChangeResult(uint32_t*) const = 0;
    virtual void changer_getAllParameters(T_changer*) const = 0;
    virtual void changer_requestTubelevel() const = 0;
    virtual void changer_getTubelevel(T_chg_Tub*) const = 0;
    virtual void bna_sendSettings(uint16_t, uint16_t, uint16_t*, uint32_t) const = 0;
    virtual void bna_setCurrentAcceptance(uint16_t) const = 0;
    virtual void bna_requestParameters() const = 0;
    virtual bool bna_getAllParameters(T_bna*) const = 0;
    virtual void bna_requestCurrentNotes() const = 0;
    virtual uint8_t bna_getCurrentNotes(uint16_t, uint16_t*) const = 0;
    virtual void bna_requestStackerLevel() const = 0;
    virtual uint16_t bna_getStackerLevel(uint32_t*, uint16_t*) const = 0;
    virtual bool dcDownloadRequest(const QString&) const = 0;
    virtual bool dcDownloadRequested() const = 0;
    virtual bool dcDownloadResetRequest() const = 0;
    virtual bool dcDownloadRequestAck() const = 0;
    virtual bool dcDownloadRunning() const = 0;
    virtual bool dcDownloadFinished() = 0;
    virtual bool dcDownloadReportStart() const = 0;
    virtual bool dcDownloadReportRunning() const = 0;
    virtual bool dcDownloadReportFinished() = 0;
    virtual bool dcDownloadThreadStart() = 0;
    virtual bool dcDownloadThreadRunning() const = 0;
    virtual void dcDownloadThreadFinalize(DownloadThread*) = 0;
    virtual bool dcDownloadThreadFinished() const = 0;
    virtual bool dcDownloadReportThreadStart() = 0;
    virtual bool dcDownloadReportThreadRunning() const = 0;
    virtual void dcDownloadReportThreadFinalize() = 0;
    virtual void dcDownloadReportThreadQuit() = 0;
    virtual bool dcDownloadReportThreadFinished() const = 0;
    virtual QString dcDownloadFileName() const = 0;
    virtual bool dcDownloadSetRequested(bool) = 0;
    virtual bool dcDownloadSetRunning(bool) = 0;
    virtual bool dcDownloadSetFinished(bool) = 0;
    virtual void dcDownloadSetTotalBlockNumber(uint16_t) = 0;
    virtual void dcDownloadSetCurrentBlockNumber(uint16_t) = 0;
    virtual bool dcDownloadGetRequested() const = 0;
    virtual bool dcDownloadGetRunning() const = 0;
    virtual bool dcDownloadGetFinished() const = 0;
    virtual uint16_t dcDownloadGetTotalBlockNumber() const = 0;
    virtual uint16_t dcDownloadGetCurrentBlockNumber() const = 0;
    virtual const QObject* getAPI() = 0;
    virtual void hwapi_reportDCDownloadStatus(const QString&) const = 0;
    virtual void hwapi_reportDCDownloadSuccess(const QString&) const = 0;
    virtual void hwapi_reportDCDownloadFailure(const QString&) const = 0;
    virtual void hwapi_templatePrintFinished_OK() const = 0;
    virtual void hwapi_templatePrintFinished_Err() const = 0;
    virtual void hwapi_coinCollectionJustStarted() const = 0;
    virtual void hwapi_coinCollectionAborted() const = 0;
    virtual void hwapi_gotNewCoin() const = 0;
    virtual void hwapi_payStopByMax() const = 0;
    virtual void hwapi_payStopByPushbutton() const = 0;
    virtual void hwapi_payStopByEscrow() const = 0;
    virtual void hwapi_payStopByError() const = 0;
    virtual void hwapi_payStopByTimeout() const = 0;
    virtual void hwapi_payCancelled() const = 0;
    virtual void hwapi_coinProcessJustStopped() const = 0;
    virtual void hwapi_doorServiceDoorOpened() const = 0;
    virtual void hwapi_doorVaultDoorOpened() const = 0;
    virtual void hwapi_doorCoinBoxRemoved() const = 0;
    virtual void hwapi_doorCoinBoxInserted() const = 0;
    virtual void hwapi_doorCBinAndAllDoorsClosed() const = 0;
    virtual void hwapi_doorAllDoorsClosed() const = 0;
};

// HWINF_iid: contract/hwinf_identifier.h
Q_DECLARE_INTERFACE(hwinf, HWINF_iid)

#endif // INTERFACES_H
