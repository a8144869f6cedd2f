import { Route, Routes } from 'react-router-dom';
import { AdminLayout, PublicLayout, StudentLayout } from './layouts';
import { LandingScreen } from '../accounts/LandingScreen';
import { LoginScreen } from '../accounts/LoginScreen';
import { PolicyPage } from '../accounts/PolicyPage';
import { RegisterScreen } from '../accounts/RegisterScreen';
import { RecoverAccountScreen } from '../accounts/RecoverAccountScreen';
import { UnverifiedScreen } from '../accounts/UnverifiedScreen';
import { CoursePage, CoursePresentationScreen, CreateReviewScreen, HomeScreen, ReviewListScreen } from '../learning/screens';
import * as Admin from '../admin/lazyScreens';

// The whole route table. Every route lies inside PublicLayout; protected ones
// inside StudentLayout or AdminLayout as well. There is no catch-all: a
// location that matches nothing shows nothing. A route without an element
// renders nothing until its screen exists.
export function AppRoutes() {
  return (
    <Routes>
      <Route path="/" element={<PublicLayout />}>
        <Route index element={<LandingScreen />} />
        <Route path="login" element={<LoginScreen />} />
        <Route path="politicas/aceptadas" element={<PolicyPage />} />
        <Route path="register" element={<RegisterScreen />} />
        <Route path="rest/password" element={<RecoverAccountScreen />} />
        <Route path="admin/log/:id/:is/:token/:u/:ids" element={<Admin.ActivityLogScreen />} />
        <Route element={<StudentLayout />}>
          <Route path="marketing/:cursoId" element={<CoursePresentationScreen />} />
          <Route path="no_verificado" element={<UnverifiedScreen />} />
          <Route path="home" element={<HomeScreen />} />
          <Route path="solo/:id/:cursoId" element={<CoursePage />} />
          <Route path="reviews/:id" element={<ReviewListScreen />} />
          <Route path="create/review/:id" element={<CreateReviewScreen />} />
        </Route>
        <Route path="admin" element={<AdminLayout />}>
          <Route path="politica/privacidad" element={<Admin.PolicyAdminScreen />} />
          <Route path="add/politica" element={<Admin.PolicyCreateForm />} />
          <Route path="add/item/:id" element={<Admin.PolicyItemCreateForm />} />
          <Route path="edit/item/:id" element={<Admin.PolicyItemEditForm />} />
          <Route path="edit/politica/:id" element={<Admin.PolicyEditForm />} />
          <Route path="cursos" element={<Admin.CourseAdminScreen />} />
          <Route path="videos/:id" element={<Admin.EpisodeAdminScreen />} />
          <Route path="add/video/:id" element={<Admin.EpisodeCreateForm />} />
          <Route path="add/curso" element={<Admin.CourseCreateForm />} />
          <Route path="users" element={<Admin.UserAdminScreen />} />
          <Route path="reviews/:id" element={<Admin.ReviewModerationScreen />} />
        </Route>
      </Route>
    </Routes>
  );
}
