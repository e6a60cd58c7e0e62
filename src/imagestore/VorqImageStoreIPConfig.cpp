/*
 * Keeps the image store engine's network settings in one global record and presents them through
 * two adapter objects, one per interface. An adapter passes its selector to the record for
 * addresses and MACs, while netmask and gateway are common to both. Saves go through the record's
 * setters, which raise the shared changed flag; isChangedThenClear reads and lowers it.
 */
#include "imagestore/VorqImageStoreIPConfig.h"

#include <cstring>

#include "runtime/ReportLine.h"

SVorqImageStoreIPConfig gImageStoreIpConfig;
CVorqImageStoreIPConfig ifcImageStore(0);
CVorqImageStoreIPConfig ifcImageStore2(1);

// Selector 0 picks slot 0 and any other value picks slot 1, so a selector of 5 still stays inside
// the two-entry array.
bool SVorqImageStoreIPConfig::getIPAddress(unsigned sel, unsigned long& a) const {
    a = ipAddress[sel == 0 ? 0 : 1];
    return true;
}
bool SVorqImageStoreIPConfig::setIPAddress(unsigned sel, unsigned long a) {
    ipAddress[sel == 0 ? 0 : 1] = a;
    changed = true;
    return true;
}
bool SVorqImageStoreIPConfig::getMAC(unsigned sel, unsigned char* m) const {
    std::memcpy(m, mac[sel == 0 ? 0 : 1], 6);
    return true;
}
// The caller must supply six readable bytes. The changed flag goes up even when the new value
// equals the old one.
bool SVorqImageStoreIPConfig::setMAC(unsigned sel, const unsigned char* m) {
    std::memcpy(mac[sel == 0 ? 0 : 1], m, 6);
    changed = true;
    return true;
}
bool SVorqImageStoreIPConfig::getNetmask(unsigned long& m) const {
    m = netmask;
    return true;
}
bool SVorqImageStoreIPConfig::setNetmask(unsigned long m) {
    netmask = m;
    changed = true;
    return true;
}
bool SVorqImageStoreIPConfig::getGateway(unsigned long& g) const {
    g = gateway;
    return true;
}
bool SVorqImageStoreIPConfig::setGateway(unsigned long g) {
    gateway = g;
    changed = true;
    return true;
}

// Only the address of the shared record is kept, so both adapters see each other's netmask and
// gateway changes at once.
CVorqImageStoreIPConfig::CVorqImageStoreIPConfig(unsigned int selector)
    : mSelector(selector), mpConfig(&gImageStoreIpConfig) {}

namespace {
// Returns ok unchanged, so true means the save worked; the report line is written only on failure.
bool refused(bool ok, const char* format, const char* name) {
    if (!ok)
        reportLine(kReportError, format, name);
    return ok;
}
}  // namespace

bool CVorqImageStoreIPConfig::saveIPAddress(unsigned long a) {
    return refused(mpConfig->setIPAddress(mSelector, a), "Unable to save %s IP address\n",
                   interfaceNameGet());
}
bool CVorqImageStoreIPConfig::saveGatewayAddress(unsigned long a) {
    return refused(mpConfig->setGateway(a), "Unable to save %s IP Gateway address\n",
                   interfaceNameGet());
}
bool CVorqImageStoreIPConfig::saveSubnetMask(unsigned long m) {
    return refused(mpConfig->setNetmask(m), "Unable to save %s IP subnet mask\n",
                   interfaceNameGet());
}
bool CVorqImageStoreIPConfig::saveMACAddress(const unsigned char* mac) {
    return refused(mpConfig->setMAC(mSelector, mac), "Unable to save %s MAC address\n",
                   interfaceNameGet());
}
// Writes slot 1 whatever mSelector is. On ifcImageStore2 this is the same slot that saveIPAddress
// writes.
bool CVorqImageStoreIPConfig::saveIPAddress2(unsigned long a) {
    return refused(mpConfig->setIPAddress(1, a), "Unable to save %s IP address 2\n",
                   interfaceNameGet());
}
bool CVorqImageStoreIPConfig::saveMACAddress2(const unsigned char* mac) {
    return refused(mpConfig->setMAC(1, mac), "Unable to save %s MAC address 2\n",
                   interfaceNameGet());
}
// A null pointer counts as success with nothing written, so callers can leave out values they do
// not want.
bool CVorqImageStoreIPConfig::retrieveIPAddress(unsigned long* p) {
    return p == nullptr || mpConfig->getIPAddress(mSelector, *p);
}
bool CVorqImageStoreIPConfig::retrieveIPAddress2(unsigned long* p) {
    return p == nullptr || mpConfig->getIPAddress(1, *p);
}
bool CVorqImageStoreIPConfig::retrieveGatewayAddress(unsigned long* p) {
    return p == nullptr || mpConfig->getGateway(*p);
}
bool CVorqImageStoreIPConfig::retrieveSubnetMask(unsigned long* p) {
    return p == nullptr || mpConfig->getNetmask(*p);
}
bool CVorqImageStoreIPConfig::retrieveMACAddress(unsigned char* mac) {
    return mac == nullptr || mpConfig->getMAC(mSelector, mac);
}
bool CVorqImageStoreIPConfig::retrieveMACAddress2(unsigned char* mac) {
    return mac == nullptr || mpConfig->getMAC(1, mac);
}
// The flag belongs to the shared record, so a call on either adapter consumes changes made through
// both.
bool CVorqImageStoreIPConfig::isChangedThenClear() {
    const bool changed = mpConfig->changed;
    mpConfig->changed = false;
    return changed;
}
