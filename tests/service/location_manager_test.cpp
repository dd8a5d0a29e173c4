/*
 * Drives a location lookup from request to named place: locate() asks for a fix, the answer goes
 * through the geocoder, and the placemark fills province, city, county and street. The tests steer
 * both answers through shared settings, so a value has to be set before locate() and settle() has
 * to run before the place is read.
 */
#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "service/vk_location_manager.h"
#include "tests/service/service_fixture.h"

namespace {

class LocationManagerTest : public ServiceTest {
  protected:
    // The settings object is shared by the whole process, so a value left behind would steer the
    // next test's lookup.
    void TearDown() override {
        auto& settings = platform::Settings::shared();
        for (const char* name :
             {"locationAuthorization", "locationFails", "geocodeFails", "placemarkLocality",
              "placemarkSubLocality", "placemarkAdministrativeArea", "placemarkThoroughfare"})
            settings.unset(name);
        ServiceTest::TearDown();
    }
    // Runs the loop until the fix and the geocoder have answered (their answers come on the loop).
    void settle() {
        // The geocoder is asked only once the fix has arrived, so one pass of the loop may not be
        // enough; five passes leave room for the chain.
        for (int i = 0; i < 5; ++i) {
            loop().runUntilIdle();
            advance(1);
        }
    }
};

}  // namespace

TEST_F(LocationManagerTest, BeforeAnyFixTheAddressIsThreeCommas) {
    auto location = VKLocationManager::shareLocaion();
    EXPECT_EQ(location->adress(), ",,,");
    EXPECT_EQ(location->countyName(), "");
    // county() is still unset here, while countyName() turns the same state into an empty string.
    EXPECT_FALSE(location->county());
}

TEST_F(LocationManagerTest, OneFixNamesTheFourPartsAndDropsTheManager) {
    auto location = VKLocationManager::shareLocaion();
    location->locate();
    // Has to be checked before settle(), because a successful lookup drops the manager.
    EXPECT_TRUE(location->locationManager());
    settle();
    EXPECT_EQ(location->provens(), "广西壮族自治区");
    EXPECT_EQ(location->city(), "南宁市");
    EXPECT_EQ(location->countyName(), "青秀区");
    EXPECT_EQ(location->adress(), "广西壮族自治区,南宁市,青秀区,民族大道");
    EXPECT_FALSE(location->locationManager());

    // A second locate takes a new fix and replaces the place.
    auto& settings = platform::Settings::shared();
    settings.set("placemarkAdministrativeArea", "山东省");
    settings.set("placemarkLocality", "寿光市");
    settings.set("placemarkSubLocality", "");
    settings.set("placemarkThoroughfare", "");
    location->locate();
    settle();
    // Empty parts keep their commas, so the address still splits into four.
    EXPECT_EQ(location->adress(), "山东省,寿光市,,");
}

TEST_F(LocationManagerTest, APlaceWithoutLocalityTakesTheProvinceAsCity) {
    platform::Settings::shared().set("placemarkLocality", "");
    auto location = VKLocationManager::shareLocaion();
    location->locate();
    settle();
    EXPECT_EQ(location->provens(), "广西壮族自治区");
    EXPECT_EQ(location->city(), "广西壮族自治区");
}

TEST_F(LocationManagerTest, FailuresKeepTheLastPlace) {
    auto location = VKLocationManager::shareLocaion();
    location->locate();
    settle();
    ASSERT_EQ(location->cityName(), "南宁市");

    // This new city would show up if the failed geocoding were taken as an answer.
    platform::Settings::shared().set("placemarkLocality", "柳州市");
    platform::Settings::shared().set("geocodeFails", "1");
    location->locate();
    settle();
    EXPECT_EQ(location->cityName(), "南宁市");

    platform::Settings::shared().unset("geocodeFails");
    platform::Settings::shared().set("locationFails", "1");
    location->locate();
    settle();
    EXPECT_EQ(location->cityName(), "南宁市");
    EXPECT_TRUE(location->locationManager()) << "a failed fix stays locating";

    platform::Placemark a{"广东省", "广州市", "天河区", "中山大道"};
    // Two placemarks are ignored and exactly one is accepted, so only the second call changes the
    // city.
    location->didReverseGeocode({a, a}, nullptr);
    EXPECT_EQ(location->cityName(), "南宁市");
    location->didReverseGeocode({a}, nullptr);
    EXPECT_EQ(location->cityName(), "广州市");
}

TEST_F(LocationManagerTest, RefusedAuthorisationLeavesThePlaceEmpty) {
    platform::Settings::shared().set("locationAuthorization", "denied");
    auto location = VKLocationManager::shareLocaion();
    location->locate();
    settle();
    EXPECT_EQ(location->adress(), ",,,");
}
