/*
 * Gathers ad targeting into one held request, each step returning the builder so that calls chain.
 * Test devices and keywords pile up, duplicates included, while the single-valued settings keep
 * the last value given.
 */
#include "platform/ads/admob_ad_request_builder.h"

namespace kerb::admob {

AdRequestBuilder& AdRequestBuilder::AddTestDevice(std::string deviceId) {
    request_.testDevices.push_back(std::move(deviceId));
    return *this;
}

AdRequestBuilder& AdRequestBuilder::AddKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}

AdRequestBuilder& AdRequestBuilder::SetGender(Gender gender) {
    request_.gender = gender;
    return *this;
}

AdRequestBuilder& AdRequestBuilder::SetBirthday(BirthDate date) {
    request_.birthday = date;
    return *this;
}

AdRequestBuilder& AdRequestBuilder::TagForChildDirectedTreatment(bool childDirected) {
    request_.childDirected = childDirected;
    return *this;
}

AdRequestBuilder& AdRequestBuilder::AddExtra(std::string key, std::string value) {
    // A repeated key overwrites: adding "a" as "1" and then as "2" leaves one entry, "2".
    request_.extras[std::move(key)] = std::move(value);
    return *this;
}

}  // namespace kerb::admob
